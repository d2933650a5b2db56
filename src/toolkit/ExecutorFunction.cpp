/*
 * Takes over the callback handed in and runs it on request; an empty one makes Execute do nothing.
 */
#include "toolkit/ExecutorFunction.h"

#include <utility>

ExecutorFunction::ExecutorFunction(_F::Void<> _function) : function(std::move(_function)) {}

void ExecutorFunction::Execute() {
    if (function) function();
}
