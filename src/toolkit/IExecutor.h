#pragma once

// A callback a timer holds and runs.
class IExecutor {
  public:
    virtual ~IExecutor() = default;
    virtual void Execute() = 0;
};
