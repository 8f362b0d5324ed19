#pragma once

#include "TDialogScript.h"

#include <QString>

class QWidget;

enum class TMessageIcon { Information, Question, Warning, Stop };
enum class TMessageButtons { Ok, YesNo, YesNoCancel };

// A modal message box. Closing it counts as Cancel where there is one.
// `detail`, where given, is a line of its own under the text (what the
// question is about: "Dokument: „umzug.odx“"), which a reader speaks too.
TModalResult MessageBox(QWidget *owner, const QString &text, const QString &caption,
                        TMessageIcon icon, TMessageButtons buttons = TMessageButtons::Ok,
                        const QString &detail = {});

// The application's general error box, for errors such as a failed read.
void ShowErrorBox(QWidget *owner, const QString &text);

// Routes the record array's out-of-memory messages to an error box.
void InstallMemoryMessages();
