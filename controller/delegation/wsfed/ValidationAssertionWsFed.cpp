#include "controller/delegation/wsfed/ValidationAssertionWsFed.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "controller/delegation/saml/ProtocoleAuthentificationSaml20.h"
#include "framework/base/Format.h"

namespace ql {

void ValiderAssertionWsFed(const platform::TDocumentXml& AAssertion, const TParametresValidationAssertionWsFed& AParametres,
                           TCacheIdentifiantsSaml& AAssertionsVues, int64_t AMaintenantUtcMs,
                           const IPtr<ICustomJournal>& AJournal) {
  const auto refuser = [&](TMotifRefusSaml AMotif) {
    const String motif = ChargerChaineRessource(TexteMotifRefusSaml(AMotif));
    if (AJournal) AJournal->Ecrire(Format(ValidationAssertionWsFed_RS_Refus_SS, motif, DescriptionAssertionSaml(AAssertion)));
    return EReponseSamlRefusee(motif, AMotif);
  };
  const platform::TNoeudXml assertion = AAssertion.ElementRacine();
  if (!assertion || assertion.NomLocal() != "Assertion") throw refuser(TMotifRefusSaml::Illisible);
  const std::string espace = assertion.EspaceNoms();
  const bool saml11 = espace == kEspaceNomsSaml11Assertion;
  if (!saml11 && espace != kEspaceNomsSaml2Assertion) throw refuser(TMotifRefusSaml::Illisible);

  const int64_t decalage = static_cast<int64_t>(std::clamp(AParametres.DecalageHorlogeSecondes, 0, 3600)) * 1000;
  const platform::TNoeudXml conditions = EnfantSaml(assertion, espace, "Conditions");
  if (!conditions || !conditions.AAttribut("NotOnOrAfter")) throw refuser(TMotifRefusSaml::Expiree);
  int64_t instant = 0;
  if (conditions.AAttribut("NotBefore")) {
    if (!LireInstantSaml(conditions.Attribut("NotBefore"), instant)) throw refuser(TMotifRefusSaml::Illisible);
    if (AMaintenantUtcMs + decalage < instant) throw refuser(TMotifRefusSaml::PasEncoreValide);
  }
  int64_t expiration = 0;
  if (!LireInstantSaml(conditions.Attribut("NotOnOrAfter"), expiration)) throw refuser(TMotifRefusSaml::Illisible);
  if (AMaintenantUtcMs - decalage >= expiration) throw refuser(TMotifRefusSaml::Expiree);

  const std::string realm = StringVersUtf8(AParametres.Realm);
  const std::vector<platform::TNoeudXml> restrictions =
      EnfantsSaml(conditions, espace, saml11 ? "AudienceRestrictionCondition" : "AudienceRestriction");
  if (realm.empty() || restrictions.empty()) throw refuser(TMotifRefusSaml::Audience);
  for (const platform::TNoeudXml& restriction : restrictions) {
    const std::vector<platform::TNoeudXml> audiences = EnfantsSaml(restriction, espace, "Audience");
    if (std::none_of(audiences.begin(), audiences.end(),
                     [&](const platform::TNoeudXml& AAudience) { return AAudience.Texte() == realm; }))
      throw refuser(TMotifRefusSaml::Audience);
  }

  const std::string identifiant = assertion.Attribut(saml11 ? "AssertionID" : "ID");
  if (identifiant.empty()) throw refuser(TMotifRefusSaml::Illisible);
  switch (AAssertionsVues.Ajouter(identifiant, expiration + decalage, AMaintenantUtcMs)) {
    case TCacheIdentifiantsSaml::TAjout::Ajoute:
      return;
    case TCacheIdentifiantsSaml::TAjout::DejaPresent:
      throw refuser(TMotifRefusSaml::Rejeu);
    case TCacheIdentifiantsSaml::TAjout::Plein:
      throw refuser(TMotifRefusSaml::CapaciteAtteinte);
  }
}

}  // namespace ql
