// The tools' one way to fail: a value, or the message a person reads, naming the file (or the
// option) and what is wrong with it. The core's reasons (data/Result.h) become such a message
// where a tool meets them.
#pragma once

#include <string>

#include "data/Result.h"

namespace mascot {

template <typename T>
using ToolResult = Result<T, std::string>;

}  // namespace mascot
