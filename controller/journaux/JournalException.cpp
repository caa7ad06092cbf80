#include "controller/journaux/JournalException.h"

namespace ql {

void TJournalException::JournaliserException(const std::exception& /*AException*/, StringView /*AOrigine*/) {}

}  // namespace ql
