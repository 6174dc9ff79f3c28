#include "gp/IStorage.h"

namespace Qor::GP {

IStorage::~IStorage() = default;

} // namespace Qor::GP
