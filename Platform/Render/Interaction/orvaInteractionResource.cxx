/*
 * Reads a whole interaction file into memory, from a module's resources or from a plain path, and
 * reports failure as text.
 */
#include "orvaInteractionResource.h"

#include "nubModule.h"

#include <QFile>

namespace orva
{

bool ReadInteractionFile(const std::string & file, const nub::Module * module, QByteArray & bytes, std::string & error)
{
  const QString name = QString::fromStdString(file);
  const QString path = module != nullptr ? module->GetResourcePath(name) : name;
  QFile input(path);
  // An empty name is refused without trying to open anything; bytes is written only on success,
  // error only on failure.
  if (file.empty() || !input.open(QIODevice::ReadOnly))
  {
    error = module != nullptr
              ? "The module " + module->GetName().toStdString() + " has no resource \"" + file + "\""
              : "Cannot read \"" + file + "\": " + (file.empty() ? "no file named" : input.errorString().toStdString());
    return false;
  }
  bytes = input.readAll();
  return true;
}

} // namespace orva
