// The SDK example scenes, for driving every SDK operation by hand and watching the answers in
// the on-screen log. Nothing in the play flow opens them; `--scene NAME` does.
// "main": MainPanel's buttons and the four tabbed panels (log-in, ads, pay, other methods);
// "ExampleAD", "ExamplePay", "ExampleGift": one panel each and a button back to "main".
#pragma once

namespace scenes {

inline constexpr const char* kExampleMain = "main";
inline constexpr const char* kExampleAD = "ExampleAD";
inline constexpr const char* kExamplePay = "ExamplePay";
inline constexpr const char* kExampleGift = "ExampleGift";

void build_example_main();
void build_example_ad();
void build_example_pay();
void build_example_gift();

}  // namespace scenes
