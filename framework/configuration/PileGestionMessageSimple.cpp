#include "framework/configuration/PileGestionMessageSimple.h"

#include "framework/boucle/BouclePrincipale.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

void AfficherMessageSimple(StringView AMessage) {
  if (AMessage.empty() || !TBouclePrincipale::EstThreadPrincipal()) return;
  AfficherMessageSimple(TSingletonDictionnaireExtensions::GetDictionnaireExtensions(), AMessage);
}

void AfficherMessageSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage) {
  // The dictionary belongs to the main thread: another one must not reach it.
  if (AMessage.empty() || !TBouclePrincipale::EstThreadPrincipal()) return;
  if (const IPtr<IPileGestionMessageSimple> pile = ADictionnaire.Get<IPileGestionMessageSimple>(true)) {
    pile->AfficherMessage(AMessage);
  }
}

TPileGestionMessageSimple::TPileGestionMessageSimple(IPtr<IAdminJournalEvenement> AJournal)
    : TImplemente(true), FJournal(std::move(AJournal)) {}

void TPileGestionMessageSimple::AfficherMessage(StringView AMessage) {
  // One entry per line, CR LF or LF, empty lines left out.
  size_t debut = 0;
  while (debut <= AMessage.size()) {
    size_t fin = AMessage.find(u'\n', debut);
    if (fin == StringView::npos) fin = AMessage.size();
    StringView ligne = AMessage.substr(debut, fin - debut);
    if (!ligne.empty() && ligne.back() == u'\r') ligne.remove_suffix(1);
    if (!ligne.empty()) FJournal->AjouterEvenement({String(kCategorieJournalMessageSimple)}, kStatutJournalInformation, ligne);
    debut = fin + 1;
  }
}

}  // namespace ql
