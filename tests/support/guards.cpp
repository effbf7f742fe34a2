/*
 * Scoped guards that restore process-wide state: the debug logger, the file-size limit and its
 * SIGXFSZ action, and a temporary folder. FileSizeLimit's destructor puts back only what its
 * constructor managed to save, so a failed setup leaves the state alone.
 */
#include "support/guards.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "orvik/common/logger.h"

namespace orvik_test {

DebugLogReset::~DebugLogReset() {
    orvik::dlog.setLogFlag(nullptr, -1, false);
    orvik::dlog.clear();
    orvik::dlog.open("");
    orvik::dlog.setLinePrefix("");
}

FileSizeLimit::FileSizeLimit(const unsigned long limit)
    : M_action_saved(false), M_limit_saved(false), M_set(false) {
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
    // instead of killing the test process.
    M_action_saved = ::sigaction(SIGXFSZ, &ignore, &M_saved_action) == 0;
    M_limit_saved = ::getrlimit(RLIMIT_FSIZE, &M_saved_limit) == 0;
    if (M_action_saved && M_limit_saved) {
        struct rlimit lower = M_saved_limit;
        // Only the soft limit changes and the hard one is kept, so the destructor can raise the
        // soft limit back.
        lower.rlim_cur = limit;
        M_set = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
}

FileSizeLimit::~FileSizeLimit() {
    if (M_limit_saved) {
        ::setrlimit(RLIMIT_FSIZE, &M_saved_limit);
    }
    if (M_action_saved) {
        ::sigaction(SIGXFSZ, &M_saved_action, nullptr);
    }
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string pattern = testing::TempDir() + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp rewrites the six X in place, so it needs a writable buffer that ends in NUL.
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        return;
    }
    M_path = name.data();
}

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    // A nonzero return stops nftw, so the first entry that cannot be removed ends the walk and is
    // reported as a failure.
    return std::remove(path) == 0 ? 0 : -1;
}

}  // namespace

TemporaryFolder::~TemporaryFolder() {
    if (M_path.empty()) return;
    // Depth first, so each folder is empty when its turn comes; FTW_PHYS never follows a link.
    if (::nftw(M_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0) {
        ADD_FAILURE() << "cannot remove the temporary folder " << M_path;
    }
}

}  // namespace orvik_test
