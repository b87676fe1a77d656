#pragma once

#include <QList>
#include <QString>
#include <QWebEngineScript>

// Which frame asked for a new window is not told with the request: the main frame of every
// page notes the addresses it asks to open (window.open, links it clicks), where its frames
// cannot add to the notes, and the page takes them when a request arrives. Anything not
// noted was asked for by a frame.
namespace OpenedWindowNotes
{

QList<QWebEngineScript> scripts();
// A script for the application's world whose value is the list of noted addresses, which
// it empties; an empty list where nothing is noted.
QString takeNoted();

} // namespace OpenedWindowNotes
