/*
 * Carries game server requests one at a time, from a sender's call to the reply at its screen.
 * SendRequest seals an envelope and queues it; each Update first dispatches a finished response,
 * then delivers local failures, then posts the head if nothing is in flight. OnResponse pops the
 * head and delivers a body, or leaves it queued behind the retry popup until Retry or GiveUp. The
 * queue's in-flight mark and the overlay state tie these steps together, and Init must run before
 * a request can go out.
 */
#include "framework/online/net/NetworkSystem.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/kernel/SceneManager.h"
#include "framework/online/http/HttpResponse.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>
#include <utility>

using OnlineProtocol::ReplyVerdict;

CNetworkSystem::CNetworkSystem(NetworkHooks hooks) : m_hooks(std::move(hooks)) {}

CNetworkSystem::~CNetworkSystem() = default;

bool CNetworkSystem::Init(CKernel* kernel)
{
    // Read once: a changed setting takes effect at the next start.
    m_settings.url = kernel->QueryString("CURL");
    m_settings.caFile = kernel->QueryString("CAFile");
    m_settings.pin = kernel->QueryString("FPrint");
    m_settings.salt = kernel->QueryInt("Salt");
    // SendRequest raises the number before using it, so with the fallback of 10000 the first
    // request goes out as 10001.
    m_sequence = m_hooks.firstSequence ? m_hooks.firstSequence() : 10000;
    m_codec = m_hooks.makeCodec ? m_hooks.makeCodec() : nullptr;
    if (IsConfigured() && m_hooks.makeTransport)
        m_transport = m_hooks.makeTransport(m_settings);
    if (!IsConfigured())
        LogInfo("no game server is set (the setting \"CURL\"): cloud save, coupons and the server's time are off");
    if (CSceneManager* scenes = kernel->GetSceneManager())
        scenes->SetBusyCheck([this] { return IsSending() && !IsSilent(); });
    return true;
}

bool CNetworkSystem::Exit(CKernel* kernel)
{
    // The busy check captures this object, so it is taken out before the object can go.
    if (CSceneManager* scenes = kernel->GetSceneManager())
        scenes->SetBusyCheck({});
    // Stops the worker before anything it might still answer to goes.
    m_transport.reset();
    (void)m_queue.TakeAll(); // the screens are gone with the kernel: nobody is left to tell
    m_localFailures.clear();
    return true;
}

ReplyTarget CNetworkSystem::TargetOf(CSceneBase* receiver) const
{
    return receiver ? ReplyTarget{receiver, receiver->GetSerial()} : ReplyTarget{};
}

void CNetworkSystem::SendRequest(int commandId, const std::vector<uint8_t>* body, CSceneBase* receiver, bool silent)
{
    const ReplyTarget target = TargetOf(receiver);
    // With no server, codec or transport nothing is queued; the warning is logged once, but each
    // such request still gets its failure.
    if (!IsConfigured() || !m_codec || !m_transport) {
        if (!m_toldNoServer)
            LogWarning("a server request was made, but no game server is set: it fails at once");
        m_toldNoServer = true;
        return FailLater(commandId, target);
    }
    // Silent requests may queue behind one another: one is dropped only when it arrives while a
    // watched request is in flight.
    if (!m_silent && silent && m_queue.IsSending()) {
        // A background request never waits behind one the player is watching; its sender hears
        // that it failed instead of waiting for an answer that will not come.
        LogInfo("server command %d dropped: another request is on its way", commandId);
        return FailLater(commandId, target);
    }
    m_silent = silent;
    OnlineProtocol::EnvelopeFields fields;
    fields.uuid = m_hooks.deviceId ? m_hooks.deviceId() : std::string();
    fields.commandId = commandId;
    fields.sequenceNo = ++m_sequence;
    // The protocol carries the time as 32 bits.
    fields.unixTime = static_cast<int32_t>(GetKernel()->GetServerTime());
    if (body)
        fields.body = std::string(body->begin(), body->end());
    QueuedRequest request;
    request.commandId = commandId;
    request.sequenceNo = fields.sequenceNo;
    request.silent = silent;
    request.target = target;
    // Kept beside the sealed bytes because the hook may name another device by the time the reply
    // is checked.
    request.deviceUuid = fields.uuid;
    request.bytes = m_codec->Seal(fields, m_settings.salt);
    m_queue.Append(std::move(request));
}

void CNetworkSystem::Update(CKernel* kernel, float)
{
    if (m_transport)
        m_transport->DispatchResponse();
    DeliverLocalFailures();
    if (!m_queue.IsEmpty() && !m_queue.IsSending())
        PostHead();
    // A request posted at 5000 ms gets its overlay at the first frame from 6000 ms on; at 5999
    // this still returns.
    if (!m_queue.IsSending() || m_overlayState != Idle || m_hooks.clockMs() - m_sendTimeMs < kOverlayDelayMs)
        return;
    if (!m_silent)
        kernel->OpenScene("SceneConnect", CVarSet());
    m_overlayState = Connecting;
}

void CNetworkSystem::PostHead()
{
    const QueuedRequest& head = m_queue.Head();
    HttpRequestPtr request = HttpRequestPtr::Adopt(new HttpRequest);
    request->type = HttpRequest::Post;
    request->url = m_settings.url;
    request->body = head.bytes;
    request->tag = "POST Protobuf Message";
    request->commandId = head.commandId;
    request->callback = [this](HttpResponse& response, void*) { OnResponse(response); };
    m_postedSequence = head.sequenceNo;
    m_queue.SetSending(true);
    m_sendTimeMs = m_hooks.clockMs();
    m_transport->Send(std::move(request));
}

void CNetworkSystem::CloseOverlay()
{
    if (m_overlayState == Idle)
        return;
    if (!m_silent)
        GetKernel()->CloseScene(m_overlayState == Connecting ? "SceneConnect" : "SceneRetryConn");
    m_overlayState = Idle;
}

void CNetworkSystem::OnResponse(HttpResponse& response)
{
    // Checked before anything else is touched, so a stale answer neither closes the overlay nor
    // pops a newer request.
    if (m_queue.IsEmpty() || !m_queue.IsSending() || m_queue.Head().sequenceNo != m_postedSequence) {
        LogInfo("an answer came for a server request that was dropped meanwhile: ignored");
        return;
    }
    CloseOverlay();
    if (!response.IsSucceed())
        return OnTransportFailure(response.GetHttpCode(), response.GetErrorText());

    const QueuedRequest& head = m_queue.Head();
    OnlineProtocol::ReplyExpectation expected;
    expected.deviceUuid = head.deviceUuid;
    expected.sequenceNo = head.sequenceNo;
    expected.now = GetKernel()->GetServerTime();
    expected.salt = m_settings.salt;
    const OpenedReply reply = m_codec->Open(response.GetBody(), expected, head.commandId == kGetUTCTime);
    if (reply.verdict == ReplyVerdict::OutsideTimeWindow) {
        LogError("the server's answer is stamped more than 300 s away from this device's clock: "
                 "the device's date and time need setting right");
        // A watched request stays at the head, still marked in flight, until the popup's choice; a
        // silent one falls through, is popped and ends with RequestFailed.
        if (!head.silent)
            return EnterFailedState(kWrongTimeStatus);
    }
    // Popped before delivery, so a handler that sends from within its reply finds nothing in
    // flight. The reference to the head dangles from here on.
    const QueuedRequest done = m_queue.PopHead();
    if (reply.verdict != ReplyVerdict::Accepted) {
        if (reply.verdict != ReplyVerdict::OutsideTimeWindow)
            LogWarning("the server's answer to command %d was refused: %s", done.commandId,
                       OnlineProtocol::ReplyVerdictName(reply.verdict));
        return Deliver(done.target, done.commandId, m_codec->RequestFailedBody());
    }
    // The answer goes under the command that was asked, whatever the envelope names.
    Deliver(done.target, done.commandId, reply.body);
}

void CNetworkSystem::OnTransportFailure(int64_t httpCode, const std::string& reason)
{
    LogWarning("server request failed (HTTP status %lld): %s", static_cast<long long>(httpCode), reason.c_str());
    if (m_silent) {
        // GiveUp returns at once in any other state, so the state is set first although no popup
        // opens.
        m_overlayState = Failed;
        return GiveUp();
    }
    // The head keeps its in-flight mark, which stops Update from posting it again before the
    // player chooses.
    EnterFailedState(static_cast<int>(httpCode));
}

void CNetworkSystem::EnterFailedState(int status)
{
    CVarSet args;
    args.AddInt(status);
    GetKernel()->OpenScene("SceneRetryConn", args);
    m_overlayState = Failed;
}

void CNetworkSystem::Retry()
{
    // Clearing the mark is enough: the head never left the queue, so the next Update posts it
    // again under the same sequence number.
    m_queue.SetSending(false);
    if (m_overlayState == Failed)
        m_overlayState = Idle;
}

void CNetworkSystem::GiveUp()
{
    if (m_overlayState != Failed)
        return;
    m_overlayState = Idle;
    if (m_queue.IsEmpty())
        return;
    const QueuedRequest given = m_queue.PopHead();
    Deliver(given.target, given.commandId, m_codec->RequestFailedBody());
}

void CNetworkSystem::FailLater(int32_t commandId, const ReplyTarget& target)
{
    // Answered at the next frame, never inside the sender's own call.
    m_localFailures.push_back({commandId, target});
}

void CNetworkSystem::DeliverLocalFailures()
{
    if (m_localFailures.empty())
        return;
    const std::vector<uint8_t> failed = m_codec ? m_codec->RequestFailedBody() : std::vector<uint8_t>();
    // The list is swapped out first: a handler that sends again during delivery adds to a fresh
    // list, answered next frame, and cannot upset this loop.
    for (const LocalFailure& failure : std::exchange(m_localFailures, {}))
        Deliver(failure.target, failure.commandId, failed);
}

void CNetworkSystem::Deliver(const ReplyTarget& target, int32_t commandId, const std::vector<uint8_t>& body)
{
    CKernel* kernel = GetKernel();
    // A request sent without a receiver is answered at SceneData. If that is not there the reply
    // is dropped, since orphanReply is only for replies whose own screen has gone.
    CSceneBase* scene = target.scene ? target.scene : kernel->FindScene("SceneData");
    // The pointer is followed only once the scene manager knows it as a live screen.
    const bool gone = !scene || !kernel->IsSceneAlive(scene) || (target.scene && scene->GetSerial() != target.serial);
    if (gone) {
        if (target.scene && m_hooks.orphanReply)
            m_hooks.orphanReply(*kernel, commandId, body);
        return;
    }
    scene->DispatchNetReply(commandId, body.data(), static_cast<int>(body.size()));
}
