#pragma once

#include <juce_core/juce_core.h>
#include <utility>

/** What an operation that makes a value returns: the value, or the error text the user will read
    (the value is then left as its type makes it by default). Operations without a value return
    a juce::Result. */
template <typename Value>
class ValueOrError final
{
public:
    /** Success with this value. */
    ValueOrError (Value v) : value (std::move (v)) {}

    /** Failure with the given text (which must not be empty). */
    static ValueOrError failure (const juce::String& error)
    {
        jassert (error.isNotEmpty());
        ValueOrError r;
        r.result = juce::Result::fail (error);
        return r;
    }

    bool wasOk() const noexcept { return result.wasOk(); }
    bool failed() const noexcept { return result.failed(); }
    /** Empty on success. */
    const juce::String& getErrorMessage() const noexcept { return result.getErrorMessage(); }
    const juce::Result& getResult() const noexcept { return result; }

    Value value {};

private:
    ValueOrError() = default;

    juce::Result result = juce::Result::ok();
};
