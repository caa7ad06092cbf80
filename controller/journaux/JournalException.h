// The controller's exception journal, kept in a folder of its own below the
// data folder's journals. For now it only holds its folder: the exceptions it
// is given are recorded once the journal's file format is built.
#pragma once

#include "controller/journaux/I_JournalException.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TJournalException : public TImplemente<TObjetInterfacable, IJournalException> {
  QL_CLASSE(TJournalException, TObjetInterfacable)

 public:
  explicit TJournalException(String ADossier) : TImplemente(true), FDossier(std::move(ADossier)) {}

  const String& Dossier() const { return FDossier; }

  void JournaliserException(const std::exception& AException, StringView AOrigine) override;

 private:
  const String FDossier;
};

}  // namespace ql
