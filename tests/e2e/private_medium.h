// A demo directory on a medium of its own: a small tmpfs mounted over the
// directory, in a mount namespace private to the test process, holding
// copies of the directory's files. A test can fill the medium up or make it
// read-only, before the launcher starts or while it runs; both stop root,
// unlike permission bits. Programs started afterwards inherit the namespace
// and so see the same medium.
#pragma once

#include <optional>
#include <string>

namespace e2e {

class PrivateMedium {
public:
    // Mounts the medium over `directory` with copies of its files; Reason() says why it could not.
    explicit PrivateMedium(const std::string& directory);
    ~PrivateMedium();  // unmounts: the directory's own files come back
    PrivateMedium(const PrivateMedium&) = delete;
    PrivateMedium& operator=(const PrivateMedium&) = delete;

    // Empty when the medium is in place, else why the machine cannot provide it.
    const std::string& Reason() const { return reason_; }
    // Writes the file "FILLER" until no room is left; "" on success, else what failed.
    std::string Fill();
    // Remounts the medium read-only; "" on success, else what failed.
    std::string MakeReadOnly();

private:
    std::string directory_;
    std::string reason_;
    bool mounted_ = false;
};

// Where a test case keeps its demo directory: on the machine's own disk, or
// on a private medium that becomes read-only or full.
enum class Medium { Own, ReadOnly, Full };

// Mounts a private medium over `directory` when `kind` asks for one. False
// when the machine cannot provide it: `caseName` and the reason are then
// added to `skipped`, for the test to report once its other cases have run.
bool PrepareMedium(Medium kind, const std::string& directory, const std::string& caseName,
                   std::optional<PrivateMedium>& medium, std::string& skipped);

}  // namespace e2e
