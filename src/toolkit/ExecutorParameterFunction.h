#pragma once
#include <utility>

#include "toolkit/IExecutor.h"
#include "toolkit/IParaExecutor.h"
#include "toolkit/_F.h"

// Runs a one-argument callback, either with the argument stored at creation or with one given
// at the call.
template <class T>
class ExecutorParameterFunction : public IParaExecutor<T>, public IExecutor {
  public:
    explicit ExecutorParameterFunction(_F::Void<T> _function) : function(std::move(_function)) {}
    ExecutorParameterFunction(_F::Void<T> _function, T _parameter)
        : function(std::move(_function)), parameter(std::move(_parameter)) {}

    void Execute() override {
        if (function) function(parameter);
    }
    void Execute(T _parameter) override {
        if (function) function(std::move(_parameter));
    }

    _F::Void<T> function;
    T parameter{};
};
