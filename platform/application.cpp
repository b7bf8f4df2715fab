// URL opening without a shell.
#include "platform/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "platform/log.h"

extern char** environ;

namespace platform {
namespace {
// scheme ":" ... — anything else (an empty string, a leading "-" that a program would
// read as an option) is refused.
bool has_scheme(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = url[i];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}
}  // namespace

bool Application::open_url(std::string_view url) {
    if (!has_scheme(url)) {
        log_error("open URL: refused \"" + std::string(url) + "\" (no scheme)");
        return false;
    }
    std::string scheme(url.substr(0, url.find(':')));
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https" && scheme != "market" && scheme != "itms-apps") {
        log_error("open URL: refused \"" + std::string(url) + "\" (only web and store pages open)");
        return false;
    }
    const double now = now_ ? now_() : 0;
    if (now_ && now - last_opened_ < 1.0) {
        log_info("open URL: \"" + std::string(url) +
                 "\" not opened, a page opened under a second ago");
        return false;
    }
    last_opened_ = now;
    opened_.emplace_back(url);
    return opener_ ? opener_(std::string(url)) : false;
}

bool Application::spawn_system_opener(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ);
    if (rc != 0) {
        log_error("open URL: cannot start xdg-open");
        return false;
    }
    // xdg-open hands the URL on and exits quickly; reap it so no zombie is left.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
