#include "controller/journaux/JournalException.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/serialisation/resultats/AdresseException.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

namespace {

// The message of an exception as the journal writes it: the text of the
// result it carries, with its details, else its own message.
String MessageJournalException(const std::exception& AException) {
  const auto* avecResultat = dynamic_cast<const IExceptionAvecResultat*>(&AException);
  if (avecResultat != nullptr) {
    if (const IPtr<IResultat> resultat = const_cast<IExceptionAvecResultat*>(avecResultat)->GetResultat()) {
      return TexteResultatAvecDetails(resultat, kTexteResultatSurUneLigne);
    }
  }
  return MessageException(AException);
}

}  // namespace

TJournalException::TJournalException(String ADossier) : TImplemente(true), FDossier(std::move(ADossier)) {
  FJournal = Creer<TJournalHttpPeriodiqueSimple>(String(kNomJournalExceptions),
                                                 TPath::Combine({FDossier, kNomJournalExceptions, u".log"}), 1, false, hjLocal,
                                                 false, kTailleMaxMoJournalExceptions, 1);
  FJournal->SetActif(true);
}

void TJournalException::JournaliserException(const std::exception& AException, StringView AOrigine) {
  try {
    FJournal->Ecrire(Format(u"[%s][%s][%s] %s", AOrigine, NomClasseException(AException), TexteAdresseException(),
                            MessageJournalException(AException)));
  } catch (...) {
    // Recording an exception never raises.
  }
}

void TJournalException::JournaliserMessage(StringView ACategorie, StringView AMessage) {
  try {
    FJournal->Ecrire(Format(u"[%s] %s", ACategorie, AMessage));
  } catch (...) {
    // Recording a message never raises.
  }
}

}  // namespace ql
