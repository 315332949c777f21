// The errors a handler can raise; the top-level error report shows their messages.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace quiborant {

// Every error of the program carries the message the learner sees in the error box.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string &message)
        : std::runtime_error(message), m_message(std::make_shared<const std::string>(message))
    {}
    // The whole message: what() stops at the first NUL, which a pasted field text can hold.
    const std::string &Message() const noexcept { return *m_message; }

private:
    std::shared_ptr<const std::string> m_message; // shared, so copying never throws
};

// What follows the quoted field text in a conversion error's message.
inline constexpr const char *kNotAnIntegerTail = "' is not a valid integer value";

// A field's text is not an acceptable integer.
class EConvertError : public Exception
{
public:
    explicit EConvertError(const std::string &text) : Exception("'" + text + kNotAnIntegerTail) {}
};

// Integer division by zero (the greatest common divisor with a zero second operand).
class EDivByZero : public Exception
{
public:
    EDivByZero() : Exception("Division by zero") {}
};

// A non-zero number divided by zero in floating point.
class EZeroDivide : public Exception
{
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

// Zero divided by zero in floating point.
class EInvalidOp : public Exception
{
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

} // namespace quiborant
