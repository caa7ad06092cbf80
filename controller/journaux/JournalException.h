// The controller's exception journal "JournalExceptions": one file a month in
// its folder below the data folder's journals, each line preceded by the
// local time. An exception is one line "[context][class][address] message",
// where an exception carrying a result gives the result's text with its
// details on the same line.
#pragma once

#include "controller/journaux/I_JournalException.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

inline constexpr char16_t kNomJournalExceptions[] = u"JournalExceptions";
inline constexpr int32_t kTailleMaxMoJournalExceptions = 5;

class TJournalException : public TImplemente<TObjetInterfacable, IJournalException> {
  QL_CLASSE(TJournalException, TObjetInterfacable)

 public:
  // ADossier: the journals' folder, with its trailing separator; the files
  // go to its folder "JournalExceptions". The journal is active at once.
  explicit TJournalException(String ADossier);

  const String& Dossier() const { return FDossier; }
  // The journal written to.
  const IPtr<TJournalHttpPeriodiqueSimple>& Journal() const { return FJournal; }

  void JournaliserException(const std::exception& AException, StringView AOrigine) override;
  void JournaliserMessage(StringView ACategorie, StringView AMessage) override;

 private:
  const String FDossier;
  IPtr<TJournalHttpPeriodiqueSimple> FJournal;
};

}  // namespace ql
