#pragma once
// The job window's satellite windows (dimensions, documents, notes,
// attachments, voyage legs) and the document browser of the main window.
namespace vt::mainwindow {

void registerJobSatelliteOpeners();

} // namespace vt::mainwindow
