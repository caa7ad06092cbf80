/*
 * Turns the events of disconnection watching into lines of text, written through the inherited
 * EcrireFormat. The start and the end of a watch share one private formatter and differ only in
 * the operation name they give it; the two other events format their own line. No state is kept
 * here between calls, so each line depends on its arguments alone.
 */
#include "comm/interlocuteurs/JournalGestionDeconnexions.h"

#include <utility>

namespace ql {

TJournalGestionDeconnexions::TJournalGestionDeconnexions(String AChemin)
    : TImplemente(String(kNomJournalGestionDeconnexions), std::move(AChemin), 1, true, hjLocal, true,
                  kTailleMaxMoJournalGestionDeconnexions, 1) {}

void TJournalGestionDeconnexions::JournaliserSurveillance(StringView AOperation, bool AServeur,
                                                          const TGUID& AIdSurveille, const TGUID& AIdInterlocuteur,
                                                          const String& AInformation) {
  // The five %s take the arguments in order: side, operation, watched identifier, interlocutor,
  // free text. With AServeur true and a start, the line begins
  // "TGestionDeconnexions.TAbonneInterlocuteursServeur.DemarrerSurveillance (de".
  EcrireFormat(
      u"TGestionDeconnexions.TAbonneInterlocuteurs%s.%s (de \"%s\" sur l'interlocuteur \"%s\") %s",
      StringView(AServeur ? u"Serveur" : u"Client"), AOperation, AIdSurveille.EnTexte(), AIdInterlocuteur.EnTexte(),
      AInformation);
}

void TJournalGestionDeconnexions::JournaliserDebutSurveillance(bool AServeur, const TGUID& AIdSurveille,
                                                               const TGUID& AIdInterlocuteur,
                                                               const String& AInformation) {
  JournaliserSurveillance(u"DemarrerSurveillance", AServeur, AIdSurveille, AIdInterlocuteur, AInformation);
}

void TJournalGestionDeconnexions::JournaliserFinSurveillance(bool AServeur, const TGUID& AIdSurveille,
                                                             const TGUID& AIdInterlocuteur,
                                                             const String& AInformation) {
  JournaliserSurveillance(u"ArreterSurveillance", AServeur, AIdSurveille, AIdInterlocuteur, AInformation);
}

void TJournalGestionDeconnexions::JournaliserSuppressionIdentifiantImage(const TGUID& AIdentifiant) {
  EcrireFormat(u"TGestionDeconnexions.TAbonneInterlocuteurClient.SurSuppressionIdentifiantImage (%s)",
                         AIdentifiant.EnTexte());
}

void TJournalGestionDeconnexions::JournaliserNotification(const TGUID& AIdInterlocuteur) {
  // Gives only the interlocutor, not the watch concerned: that has to be found from the
  // neighbouring lines.
  EcrireFormat(u"  --> Notification pour interlocuteur %s", AIdInterlocuteur.EnTexte());
}

}  // namespace ql
