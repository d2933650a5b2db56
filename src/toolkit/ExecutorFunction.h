/*
 * Adapts a stored callback without arguments to the IExecutor interface, so its holder needs only
 * Execute.
 */
#pragma once
#include "toolkit/IExecutor.h"
#include "toolkit/_F.h"

// Runs a plain callback.
class ExecutorFunction : public IExecutor {
  public:
    explicit ExecutorFunction(_F::Void<> _function);
    void Execute() override;

    _F::Void<> function;
};
