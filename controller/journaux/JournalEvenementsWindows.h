// The application's notable events in the system journal (journald here,
// through TEventLogger), under the source "<executable> <year of the
// version>".
#pragma once

#include <cstdint>
#include <memory>

#include "controller/journaux/I_JournalEvenements.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/EventLogger.h"

namespace ql {

// The priorities, compared as translated.
QL_RESOURCESTRING(JournalEvenementsWindows_RS_PrioriteInformations, u"Informations")
QL_RESOURCESTRING(JournalEvenementsWindows_RS_PrioriteAvertissement, u"Avertissement")
QL_RESOURCESTRING(JournalEvenementsWindows_RS_PrioriteSuccesSecurite, u"SuccesSecurite")
QL_RESOURCESTRING(JournalEvenementsWindows_RS_PrioriteEchecSecurite, u"EchecSecurite")
QL_RESOURCESTRING(JournalEvenementsWindows_RS_PrioriteAnomalie, u"Anomalie")

class TJournalEvenementsWindows : public TImplemente<TObjetInterfacable, IJournalEvenements> {
  QL_CLASSE(TJournalEvenementsWindows, TObjetInterfacable)

 public:
  // The category whose events take the identifier 10 (the others take 1).
  static constexpr char16_t kCategorieApplication[] = u"Application";
  static constexpr uint32_t kIdEvenementApplication = 10;
  static constexpr uint32_t kIdEvenementAutre = 1;

  // The source is ANomExecutable's name without folder and extension (the
  // running program's when empty) and the version's year.
  explicit TJournalEvenementsWindows(const IPtr<IInformationApplication>& AInformation, StringView ANomExecutable = u"");

  // The message is the category, the title and the text, each followed by
  // CR LF.
  void EcrireEvenement(StringView ACategorie, StringView APriorite, StringView ATitre, StringView ATexte) override;
  // There is no event viewer to open here: always false.
  bool AfficherObservateur() override { return false; }

  // The event type (EVENTLOG_...) of a priority text.
  static uint16_t TypeEvenement(StringView APriorite);

  const String& NomSource() const { return FJournal->NomSource(); }

 private:
  std::unique_ptr<TEventLogger> FJournal;
};

}  // namespace ql
