// A demo directory on a medium of its own: a small tmpfs mounted over the
// directory, in a mount namespace private to the test process, holding
// copies of the directory's files. A test can fill the medium up or make it
// read-only, before the launcher starts or while it runs; both stop root,
// unlike permission bits. Programs started afterwards inherit the namespace
// and so see the same medium.
#pragma once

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

}  // namespace e2e
