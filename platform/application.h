// Application services: quit, open a URL, the package identifier, the running platform.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RuntimePlatform { Editor, Android, IPhone };

class Application {
  public:
    static constexpr const char* kDefaultPackage = "com.mowmaze.game";

    // Asks the run loop to stop after the current frame (the store is committed).
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // Hands the URL to the system's opener, never through a shell. The headless backend
    // installs a recorder instead, so tests can read what was opened. Only web pages and the
    // app stores' own pages open (http, https, market, itms-apps), and one a second at most:
    // a press repeated fifty times opens one page. False, with a line, when refused.
    bool open_url(std::string_view url);
    // Where the second between two openings is counted (the engine's unscaled time).
    void set_time_source(std::function<double()> now) { now_ = std::move(now); }
    void set_url_opener(std::function<bool(const std::string&)> opener) {
        opener_ = std::move(opener);
    }
    const std::vector<std::string>& opened_urls() const { return opened_; }

    const std::string& package_identifier() const { return package_; }
    void set_package_identifier(std::string id) { package_ = std::move(id); }
    RuntimePlatform platform() const { return platform_; }
    void set_platform(RuntimePlatform p) { platform_ = p; }

    // Starts `xdg-open URL` as a child process with an argument vector.
    static bool spawn_system_opener(const std::string& url);

  private:
    bool quit_requested_ = false;
    std::function<double()> now_;
    double last_opened_ = -1e9;
    std::string package_ = kDefaultPackage;
    RuntimePlatform platform_ = RuntimePlatform::Editor;
    std::function<bool(const std::string&)> opener_ = spawn_system_opener;
    std::vector<std::string> opened_;
};

}  // namespace platform
