#include "SingleInstance.h"

#include <QLocalServer>
#include <QLockFile>

// Placeholder until the real lock-and-socket implementation lands.
CSingleInstance::CSingleInstance(const QString&, QObject* parent) : QObject(parent) {}
CSingleInstance::~CSingleInstance() = default;
bool CSingleInstance::Acquire() { return true; }
bool CSingleInstance::Release() { return false; }
bool CSingleInstance::IsHeld() const { return false; }
bool CSingleInstance::NotifyOwner(int) const { return false; }
void CSingleInstance::OnNewConnection() {}
