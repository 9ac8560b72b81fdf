#pragma once

// Fixed settings of the program, kept in one place.
namespace app_settings {

// The program's version as the About box tells it.
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 33;
constexpr int kVersionRevision = 33;

// The product name used in the version text.
constexpr const char* kProductName = "VYX";

// The maker's web pages behind Help > FAQs, Feedback and Support: a host name and a page path
// without a scheme, handed to the shell as they are.
constexpr const char* kFaqsPage = "www.tarvel.example/vyx/faqs.html";
constexpr const char* kFeedbackPage = "www.tarvel.example/vyx/feedback.html";
constexpr const char* kSupportPage = "www.tarvel.example/vyx/support.html";

// How long the splash window is shown at start-up, in milliseconds.
constexpr int kSplashMilliseconds = 3000;

// The wake-up timer's interval as the main window is designed.
constexpr int kWakeupIntervalMs = 15000;

}  // namespace app_settings
