// The two log files of the device link: the traffic log Communication.txt (setting
// "RecordCommunication") and the rejected-value log Protokoll.txt (setting "RecordError"). Both are
// read anew for every line, so switching them on takes effect with the next line.
#pragma once

#include <QString>

namespace sv::link {

// The folder the logs go to: the program folder (the executable's), or the data folder when the
// program folder is not writable.
QString logFolder();
// Pins the folder (tests, portable use); an empty text returns to the rule above.
void setLogFolder(const QString &folder);

// Appends the line and CR LF to Communication.txt when "RecordCommunication" is not 0.
void Save_Communication(const QString &line);
// Appends the entry and CR LF to Protokoll.txt when "RecordError" is not 0.
void SaveErro(const QString &entry);

} // namespace sv::link
