// A media backend as Qt Multimedia's loader lists it, that never loads: it
// needs a library the system does not have, as a backend of the system's
// Qt Multimedia does whose libraries were not installed.
#include <QObject>
#include <QtPlugin>

void NotInstalled();

class UnloadableBackend : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPlatformMediaPlugin" FILE "backend.json")

 public:
  UnloadableBackend() { NotInstalled(); }
};

#include "backend.moc"
