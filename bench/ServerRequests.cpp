// The game's server on the loopback address: cloud saves and downloads from 1, 8 and 64 devices at
// once, each on its own kept-alive HTTPS connection. Reports requests per second and the 50th and
// 99th percentile of one request's time. Every save is synced to the disk before it is answered, so
// the figures depend on the disk under the temporary folder.
#include "framework/online/protocol/PayCenter.pb.h"
#include "tests/server/process/ProtocolClient.h"
#include "tests/server/process/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// About the size of a headquarters record after a few campaigns.
const std::string kPlayer(2 * 1024, 'p');
const std::string kProgress(6 * 1024, 'g');
constexpr int kRequestsPerDevice = 20;

std::string SaveBody()
{
    Varnel::Protobuf::SaveRecordArgs args;
    args.set_player(kPlayer);
    args.set_progress(kProgress);
    args.set_extra("{\"Version\":2}");
    return args.SerializeAsString();
}

std::string LoadBody()
{
    Varnel::Protobuf::LoadRecordArgs args;
    args.set_forcible(false);
    return args.SerializeAsString();
}

void BM_ServerSaveAndLoad(benchmark::State& state)
{
    const int devices = int(state.range(0));
    CServerProcess server;
    if (!server.Start({"--load-cooldown", "0", "--threads", "128"})) {
        state.SkipWithError("the server did not start");
        return;
    }
    std::vector<std::unique_ptr<CProtocolClient>> clients;
    for (int d = 0; d < devices; ++d)
        clients.push_back(std::make_unique<CProtocolClient>(server.Port(), server.CertificateFile(), "bench-" + std::to_string(d)));
    const std::string save = SaveBody();
    const std::string load = LoadBody();
    // Connections and handshakes first: the figures are of a server in service.
    for (const std::unique_ptr<CProtocolClient>& client : clients)
        (void)client->Send(Varnel::Protobuf::GetUTCTime, std::nullopt);

    std::vector<std::vector<double>> latencies(static_cast<size_t>(devices));
    std::atomic<int64_t> failed{0};
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int d = 0; d < devices; ++d) {
            threads.emplace_back([&, d] {
                for (int r = 0; r < kRequestsPerDevice; ++r) {
                    const bool saving = r % 2 == 0;
                    const auto start = std::chrono::steady_clock::now();
                    const CProtocolClient::Answer answer =
                        clients[size_t(d)]->Send(saving ? Varnel::Protobuf::SaveRecord : Varnel::Protobuf::LoadRecord,
                                                 saving ? save : load);
                    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                    latencies[size_t(d)].push_back(took.count());
                    if (answer.status != 200 || answer.verdict != OnlineProtocol::ReplyVerdict::Accepted)
                        ++failed;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    if (failed.load() > 0)
        state.SkipWithError("some requests failed");

    std::vector<double> all;
    for (const std::vector<double>& device : latencies)
        all.insert(all.end(), device.begin(), device.end());
    std::sort(all.begin(), all.end());
    const auto percentile = [&all](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * double(all.size())))]; };
    state.counters["requests"] = benchmark::Counter(double(all.size()), benchmark::Counter::kIsRate);
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    (void)server.Stop();
}

} // namespace

BENCHMARK(BM_ServerSaveAndLoad)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
