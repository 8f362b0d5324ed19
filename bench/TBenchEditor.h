#pragma once

#include "MainUnit.h"
#include "TShareMirror.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TShareMenu;

// One editor of the sharing benchmarks: a window in a room that types
// stamped texts into boxes and times the others' stamps as they arrive.
//
// A stamp is "#" and nine digits: the microseconds from the run's epoch to
// the edit's first key, on std::chrono::steady_clock (CLOCK_MONOTONIC, the
// same clock in every process of the machine). It is appended to the box's
// text through the window's handlers, one key per turn of the event loop as
// typed keys come, each key its own batch to the room. A copy that sees a
// box's stamp complete records two delays: until its first key ("#") showed
// here, and until the whole stamp did.
class TBenchEditor : public QObject
{
    Q_OBJECT

public:
    // Takes over `window` (shown, its sheet full-HD: LargeDocument.h).
    TBenchEditor(std::chrono::steady_clock::time_point epoch, TMainForm *window);
    ~TBenchEditor() override;

    TMainForm &Form() { return *form; }
    TShareMenu &Menu() { return *share; }

    // Shares the window's diagram into the invitation's room, or joins it.
    bool Share(const QString &invitation, const QString &name);
    bool Join(const QString &invitation, const QString &name);
    // The room's diagram is shown: TShareMenu::Entered has come, and a
    // batch from the room that left at least `boxes` boxes was painted (a
    // join may come before the room holds the sharer's diagram, which then
    // follows).
    void ExpectBoxes(std::uint32_t boxes) { expected = boxes; }
    bool Entered() const { return shown; }
    std::chrono::steady_clock::time_point EnteredAt() const { return shownAt; }

    // Types a stamp into box `box`, after the edits still being typed.
    void Edit(std::uint32_t box);
    bool Typing() const { return typing || !queued.empty(); }
    std::int64_t EditsTyped() const { return typed; }
    std::int64_t KeysTyped() const { return keysTyped; }
    // Complete stamps of the others seen, and their delays in microseconds.
    std::int64_t Received() const { return std::int64_t(complete.size()); }
    const std::vector<double> &CompleteDelays() const { return complete; }
    const std::vector<double> &FirstKeyDelays() const { return firstKey; }
    // How long this editor's edits took from the first key to the last
    // one's batch leaving, in microseconds.
    const std::vector<double> &TypingTimes() const { return typingTimes; }

    // The document as the project file holds it, the local selection left
    // out, and a hash of it that another process can compare.
    std::string Content();
    static std::uint64_t Hash(const std::string &bytes);

private:
    void Applied(const TShareMirror::TApplied &applied);
    void TypeNextKey();
    double MicrosecondsSince(std::chrono::steady_clock::time_point from) const;

    std::chrono::steady_clock::time_point epoch;
    std::unique_ptr<TMainForm> form;
    TShareMenu *share;
    void ShownYet();

    std::uint32_t expected = 0;
    bool entered = false;
    bool painted = false;
    bool shown = false;
    std::chrono::steady_clock::time_point shownAt;

    // Typing: the edit under way (its keys, the next one) and those waiting.
    std::deque<std::uint32_t> queued;
    bool typing = false;
    std::uint32_t box = 0;
    std::u16string keys;
    std::size_t nextKey = 0;
    std::chrono::steady_clock::time_point firstKeyAt;
    std::int64_t typed = 0;
    std::int64_t keysTyped = 0;
    // The boxes this editor typed into: their stamps are not received.
    std::unordered_set<std::uint32_t> own;
    std::vector<double> typingTimes;

    // Receiving: when a box's first key showed, which stamps were counted.
    std::unordered_map<std::uint32_t, std::chrono::steady_clock::time_point> firstSeen;
    std::unordered_set<std::uint32_t> counted;
    std::vector<double> complete;
    std::vector<double> firstKey;
};
