#pragma once
// Asks for a store rating. The store's own prompt is not part of this build: showing it
// only tells the app-analytics service that the player was asked.

namespace Quillfen::Core {

class InappReview {
 public:
  InappReview() = delete;
  // Sends the app-analytics event "prompt_ratings" without parameters.
  static void Show();
};

}  // namespace Quillfen::Core
