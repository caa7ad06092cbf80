/*
 * Decides whether a SAML 1.1 or 2.0 assertion received through WS-Federation may be used now, by
 * this relying party and for the first time. Checks run from form to validity period to audience,
 * then cover the enclosing WS-Trust response when one is given. Returning normally means
 * acceptance; each refusal is journaled and thrown with its motive. Recording the identifier in
 * the shared cache comes last.
 */
#include "controller/delegation/wsfed/ValidationAssertionWsFed.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "controller/delegation/saml/ProtocoleAuthentificationSaml20.h"
#include "framework/base/Format.h"

namespace ql {

namespace {

// The first child element of that local name, whatever its namespace (the
// WS-Trust, policy and addressing versions differ between providers).
platform::TNoeudXml EnfantLocal(const platform::TNoeudXml& AParent, std::string_view ANom) {
  // A null parent gives a null node, so lookups can be chained without testing each level.
  if (!AParent) return {};
  for (const platform::TNoeudXml& n : AParent.Enfants())
    if (n.Type() == platform::TTypeNoeudXml::Element && n.NomLocal() == ANom) return n;
  return {};
}

// The RequestSecurityTokenResponse of a response: its root, or the first
// one of a collection.
platform::TNoeudXml ReponseWsTrust(const platform::TDocumentXml& AReponse) {
  const platform::TNoeudXml racine = AReponse.ElementRacine();
  if (racine && racine.NomLocal() == "RequestSecurityTokenResponse") return racine;
  return EnfantLocal(racine, "RequestSecurityTokenResponse");
}

}  // namespace

void ValiderAssertionWsFed(const platform::TDocumentXml& AAssertion, const TParametresValidationAssertionWsFed& AParametres,
                           TCacheIdentifiantsSaml& AAssertionsVues, int64_t AMaintenantUtcMs,
                           const IPtr<ICustomJournal>& AJournal, const platform::TDocumentXml* AReponse) {
  // Writes the journal entry, if there is a journal, and returns the exception; the throw stays at
  // the call site.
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

  // The tolerance is held between 0 and 3600 seconds and converted to milliseconds: 300 gives
  // 300000, -5 gives 0 and 7200 gives 3600000.
  const int64_t decalage = static_cast<int64_t>(std::clamp(AParametres.DecalageHorlogeSecondes, 0, 3600)) * 1000;
  const platform::TNoeudXml conditions = EnfantSaml(assertion, espace, "Conditions");
  // An end of validity is mandatory, since it also sets how long the identifier is remembered
  // below.
  if (!conditions || !conditions.AAttribut("NotOnOrAfter")) throw refuser(TMotifRefusSaml::Expiree);
  int64_t instant = 0;
  if (conditions.AAttribut("NotBefore")) {
    if (!LireInstantSaml(conditions.Attribut("NotBefore"), instant)) throw refuser(TMotifRefusSaml::Illisible);
    if (AMaintenantUtcMs + decalage < instant) throw refuser(TMotifRefusSaml::PasEncoreValide);
  }
  int64_t expiration = 0;
  if (!LireInstantSaml(conditions.Attribut("NotOnOrAfter"), expiration)) throw refuser(TMotifRefusSaml::Illisible);
  // The end is exclusive. With a tolerance of 300 seconds, a period from 12:00 to 13:00 is
  // accepted from 11:55:00 and refused from 13:05:00 on.
  if (AMaintenantUtcMs - decalage >= expiration) throw refuser(TMotifRefusSaml::Expiree);

  const std::string realm = StringVersUtf8(AParametres.Realm);
  const std::vector<platform::TNoeudXml> restrictions =
      EnfantsSaml(conditions, espace, saml11 ? "AudienceRestrictionCondition" : "AudienceRestriction");
  // An empty realm is refused outright, as it would otherwise equal an empty Audience element.
  if (realm.empty() || restrictions.empty()) throw refuser(TMotifRefusSaml::Audience);
  // Every restriction must name the realm, but one matching audience within it is enough. With
  // restrictions A, B and B, C, realm B passes and realm A is refused.
  for (const platform::TNoeudXml& restriction : restrictions) {
    const std::vector<platform::TNoeudXml> audiences = EnfantsSaml(restriction, espace, "Audience");
    if (std::none_of(audiences.begin(), audiences.end(),
                     [&](const platform::TNoeudXml& AAudience) { return AAudience.Texte() == realm; }))
      throw refuser(TMotifRefusSaml::Audience);
  }

  // The response can only add refusals. Its lifetime bounds and AppliesTo are optional, but
  // AppliesTo without an address, or with one other than the realm, is refused.
  if (AReponse != nullptr) {
    const platform::TNoeudXml reponse = ReponseWsTrust(*AReponse);
    const platform::TNoeudXml duree = EnfantLocal(reponse, "Lifetime");
    if (const platform::TNoeudXml cree = EnfantLocal(duree, "Created")) {
      if (!LireInstantSaml(cree.Texte(), instant)) throw refuser(TMotifRefusSaml::Illisible);
      if (AMaintenantUtcMs + decalage < instant) throw refuser(TMotifRefusSaml::PasEncoreValide);
    }
    if (const platform::TNoeudXml expire = EnfantLocal(duree, "Expires")) {
      if (!LireInstantSaml(expire.Texte(), instant)) throw refuser(TMotifRefusSaml::Illisible);
      if (AMaintenantUtcMs - decalage >= instant) throw refuser(TMotifRefusSaml::Expiree);
    }
    if (const platform::TNoeudXml cible = EnfantLocal(reponse, "AppliesTo")) {
      const platform::TNoeudXml adresse = EnfantLocal(EnfantLocal(cible, "EndpointReference"), "Address");
      if (!adresse || adresse.Texte() != realm) throw refuser(TMotifRefusSaml::Audience);
    }
  }

  const std::string identifiant = assertion.Attribut(saml11 ? "AssertionID" : "ID");
  if (identifiant.empty()) throw refuser(TMotifRefusSaml::Illisible);
  // Placed last so that a refused assertion takes no room in the cache. The entry expires at
  // expiration plus tolerance, exactly when the time check above starts refusing the assertion
  // itself.
  switch (AAssertionsVues.Ajouter(identifiant, expiration + decalage, AMaintenantUtcMs)) {
    case TCacheIdentifiantsSaml::TAjout::Ajoute:
      return;
    case TCacheIdentifiantsSaml::TAjout::DejaPresent:
      throw refuser(TMotifRefusSaml::Rejeu);
    // With no room to record the identifier, a later reuse could not be recognised, so the
    // assertion is refused.
    case TCacheIdentifiantsSaml::TAjout::Plein:
      throw refuser(TMotifRefusSaml::CapaciteAtteinte);
  }
}

}  // namespace ql
