#pragma once

// While one lives, what libraries print to stderr goes nowhere: the sound library's search for
// a device prints a dozen lines of its own when there is none, and the game says it in one
// line itself. Only for calls whose failures are reported another way (SDL_GetError).
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};
