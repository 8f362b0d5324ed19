#pragma once

// The busy pointer over the program's windows for as long as it lives, from
// the moment it is made: work that takes seconds before its progress
// dialog can show (a paste of 100,000 lines is laid out first) is seen to
// have started, even where the work holds the event loop until it ends.
// While dialogs are scripted the log notes a "busy" entry.
class TBusyPointer
{
public:
    // Shown only where `shown` (work that may or may not be long).
    explicit TBusyPointer(bool shown = true);
    ~TBusyPointer();

    TBusyPointer(const TBusyPointer &) = delete;
    TBusyPointer &operator=(const TBusyPointer &) = delete;

private:
    bool shown;
};
