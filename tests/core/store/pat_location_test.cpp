#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/settings/program_settings.h"
#include "core/store/pat_location.h"
#include "store_test_files.h"

namespace corvane {
namespace {

// Sets an environment variable for the life of the object.
class EnvGuard {
  public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PatLocation, MailboxRootFollowsXdgDataHome) {
    EnvGuard home("HOME", "/home/op");
    {
        EnvGuard xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(patMailboxRoot(), "/home/op/.local/share/pat/mailbox");
    }
    {
        EnvGuard xdg("XDG_DATA_HOME", "/data/op");
        EXPECT_EQ(patMailboxRoot(), "/data/op/pat/mailbox");
    }
    for (const char* ignored : {"", "relative/data"}) {
        EnvGuard xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(patMailboxRoot(), "/home/op/.local/share/pat/mailbox") << ignored;
    }
}

TEST(PatLocation, FirstRunOffersPatWhenRmsExpressIsMissing) {
    test::TempFolder home;
    EnvGuard homeEnv("HOME", home.path().c_str());
    EnvGuard xdg("XDG_DATA_HOME", nullptr);
    const std::string rms = defaultInstallFolder();
    const std::string pat = home.path() + "/.local/share/pat/mailbox";

    // Neither exists: the RMS Express default stays.
    EXPECT_EQ(firstRunInstallFolder(rms), rms);
    EXPECT_EQ(firstRunInstallFolder(""), "");

    // Only Pat's mailbox exists: it is offered.
    std::filesystem::create_directories(pat + "/N0CALL/in");
    EXPECT_EQ(firstRunInstallFolder(rms), pat);
    EXPECT_EQ(firstRunInstallFolder(""), pat);
    // A folder the user chose before is kept.
    EXPECT_EQ(firstRunInstallFolder("/srv/winlink"), "/srv/winlink");

    // Both exist: RMS Express's folder wins.
    std::filesystem::create_directories(rms);
    EXPECT_EQ(firstRunInstallFolder(rms), rms);
}

} // namespace
} // namespace corvane
