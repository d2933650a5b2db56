#pragma once

// A callback that takes an argument.
template <class T>
class IParaExecutor {
  public:
    virtual ~IParaExecutor() = default;
    virtual void Execute(T _parameter) = 0;
};
