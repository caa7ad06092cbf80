/*
 * Prepares what a sending needs from the SMTP parameters: the sending method, the converter and,
 * where one applies, the protection. The converter renders each composed mail to its final text
 * and empties it; the protection goes through the recipients beforehand and accepts or refuses the
 * batch as a whole. The manager at the end only delegates to the constructors and factories it
 * holds.
 */
#include "comm/courriel/GestionnaireMethodeEnvoiEMail.h"

#include <algorithm>

#include "comm/courriel/CourrierHtml.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/base/Format.h"

namespace ql {

bool EstAdresseDomaineProtege(StringView AAdresse) {
  return std::any_of(std::begin(kDomainesMailProteges), std::end(kDomainesMailProteges),
                     [AAdresse](const char16_t* ADomaine) { return AAdresse.find(ADomaine) != StringView::npos; });
}

TypeCourriersSmtp TConvertisseurEMail::Convertir(TListeCourriersHtml& ACourriers,
                                                 const TypeNomEtAdresseEMail& AExpediteurImpose, bool) {
  TypeInfoExpediteurSmtp expediteur = FParametres.GetInfoExpediteur();
  if (!AExpediteurImpose.Adresse.empty()) {
    expediteur.AdresseReponse = expediteur.NomEtAdresse.Adresse;
    expediteur.NomEtAdresse.Adresse = AExpediteurImpose.Adresse;
    if (!AExpediteurImpose.Nom.empty() && !expediteur.NomEtAdresse.Nom.empty())
      expediteur.NomEtAdresse.Nom =
          Format(GestionnaireMethodeEnvoiEMail_RS_NomVia_SS, expediteur.NomEtAdresse.Nom, AExpediteurImpose.Nom);
  }
  const String date = TCourrierHtml::GetDateRfc822();
  TypeCourriersSmtp courriers;
  courriers.reserve(ACourriers.size());
  for (const std::unique_ptr<TCourrierHtml>& courrier : ACourriers) {
    // The date must be stored before EntetesEtContenu writes the headers, and Vider must come
    // after it, since it removes the content being rendered. The recipient lists travel beside the
    // text because blind copies are not written in it.
    courrier->Finaliser(date);
    courriers.push_back(TypeCourrierSmtp::Create(courrier->FIdentifiant, expediteur.NomEtAdresse,
                                                 courrier->GetTousDestinataires(), courrier->FObjet,
                                                 courrier->GetAvecAttachement(), courrier->EntetesEtContenu(expediteur),
                                                 String()));
    courrier->Vider();
  }
  return courriers;
}

IPtr<IConvertisseurEMail> TInstanciateurConvertisseurStandard::Creer(const TypeParametresSmtp& AParametres) {
  // The ql:: prefix is needed: inside this method a bare Creer would find the member itself, not
  // the function template.
  return ql::Creer<TConvertisseurEMail>(AParametres);
}

bool TProtectionEnvoi::Verifier() {
  if (!FCourriers) return true;
  std::vector<String> adresses;
  for (const std::unique_ptr<TCourrierHtml>& courrier : *FCourriers)
    for (const TypeNomsEtAdressesEMail& liste : courrier->GetTousDestinataires())
      for (const TypeNomEtAdresseEMail& destinataire : liste) adresses.push_back(destinataire.Adresse);
  // std::unique removes only adjacent duplicates, hence the sort first.
  std::sort(adresses.begin(), adresses.end());
  adresses.erase(std::unique(adresses.begin(), adresses.end()), adresses.end());
  std::vector<String> exterieures;
  for (const String& adresse : adresses) {
    if (EstAdresseDomaineProtege(adresse)) continue;
    // A strict check stops at the first outside address and asks nothing; otherwise they are all
    // gathered for a single call to ConfirmerEnvoi.
    if (FStricte) return false;
    exterieures.push_back(adresse);
  }
  return exterieures.empty() || ConfirmerEnvoi(exterieures);
}

bool TProtectionEnvoi::ConfirmerEnvoi(const std::vector<String>&) { return true; }

IPtr<IProtectionEnvoi> TInstanciateurProtectionEnvoi::Creer(const TypeParametresSmtp& AParametres) {
  // The sender tested is the one of the parameters, not an imposed one. A null result means no
  // protection, and EnvoyerTout then skips the check.
  if (!EstAdresseDomaineProtege(AParametres.GetInfoExpediteur().NomEtAdresse.Adresse)) return nullptr;
  return CreerProtection();
}

IPtr<IProtectionEnvoi> TInstanciateurProtectionEnvoi::CreerProtection() { return ql::Creer<TProtectionEnvoi>(true); }

IPtr<IMethodeEnvoiEMail> TGestionnaireMethodeEnvoiEMail::CreerMethodeEnvoi(const TypeParametresSmtp& AParametres) {
  // The first constructor that accepts wins, so the order of the AjouterConstructeur calls sets
  // the priority.
  for (const IPtr<IConstructeurMethodeEnvoiEMail>& constructeur : FConstructeurs)
    if (constructeur->Accepte(AParametres)) return constructeur->CreerMethode(AParametres);
  return nullptr;
}

IPtr<IConvertisseurEMail> TGestionnaireMethodeEnvoiEMail::CreerConvertisseur(const TypeParametresSmtp& AParametres) {
  return FConvertisseur->Creer(AParametres);
}

IPtr<IProtectionEnvoi> TGestionnaireMethodeEnvoiEMail::CreerProtectionEnvoi(const TypeParametresSmtp& AParametres) {
  return FProtection ? FProtection->Creer(AParametres) : nullptr;
}

void TGestionnaireMethodeEnvoiEMail::AjouterConstructeur(const IPtr<IConstructeurMethodeEnvoiEMail>& AConstructeur) {
  // Null constructors are dropped here because CreerMethodeEnvoi calls each entry without testing
  // it.
  if (AConstructeur) FConstructeurs.push_back(AConstructeur);
}

}  // namespace ql
