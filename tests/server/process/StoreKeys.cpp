/*
 * Runs the openssl program twice, first to write an Ed25519 private key and then to derive the
 * public key from that file, and answers both paths.
 */
#include "tests/server/process/StoreKeys.h"

#include "tests/server/process/ServerProcess.h"

#include <cstdio>

StoreKeyFiles MakeStoreKeys(const TempDirectory& folder, const std::string& name)
{
    const StoreKeyFiles keys{folder.File(name + ".key"), folder.File(name + ".pub")};
    const std::string log = folder.File(name + "-openssl.log");
    // The second command reads the file the first one writes, so it runs only after the first has
    // returned 0.
    if (RunProgram({"openssl", "genpkey", "-algorithm", "ed25519", "-out", keys.privateKey}, log) != 0 ||
        RunProgram({"openssl", "pkey", "-in", keys.privateKey, "-pubout", "-out", keys.publicKey}, log) != 0) {
        std::fprintf(stderr, "openssl could not make the store's keys:\n%s\n", ReadWholeFile(log).c_str());
        return {};
    }
    return keys;
}
