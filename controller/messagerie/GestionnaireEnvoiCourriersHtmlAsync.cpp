#include "controller/messagerie/GestionnaireEnvoiCourriersHtmlAsync.h"

#include "framework/base/Format.h"

namespace ql {

namespace {

// The addresses of every kind of recipient, separated by ", ".
String AdressesCourrierNonEnvoye(const TCourrierHtml& ACourrier) {
  String adresses;
  for (const TypeNomsEtAdressesEMail& liste : ACourrier.GetTousDestinataires())
    for (const TypeNomEtAdresseEMail& destinataire : liste) {
      if (!adresses.empty()) adresses += u", ";
      adresses += destinataire.Adresse;
    }
  return adresses;
}

// The subject on one line of the journal.
String ObjetCourrierSurUneLigne(StringView AObjet) {
  String objet(AObjet);
  for (char16_t& c : objet)
    if (c < 0x20) c = u' ';
  return objet;
}

}  // namespace

TGestionnaireEnvoiCourriersHtmlAsync::TGestionnaireEnvoiCourriersHtmlAsync(IPtr<ICustomJournal> AJournalEmail)
    : TImplemente(true), FJournalEmail(std::move(AJournalEmail)) {}

void TGestionnaireEnvoiCourriersHtmlAsync::EnvoyerCourriers(std::unique_ptr<TEnvoiCourriersHtml> ALot) {
  if (!ALot || !FJournalEmail) return;
  for (const std::unique_ptr<TCourrierHtml>& courrier : ALot->GetCourriers())
    FJournalEmail->EcrireFormat(GestionnaireEnvoiCourriersHtmlAsync_RS_CourrierNonEnvoye_SS,
                                AdressesCourrierNonEnvoye(*courrier), ObjetCourrierSurUneLigne(courrier->FObjet));
}

}  // namespace ql
