/*
 * Keeps one CAS delegation configuration and carries it between its binary form, its XML settings
 * element and other configurations. Each override runs the common base part first, then handles
 * the one record FParamAuthCas, so the two stay in step. The binary path wraps the record in a
 * small XML text through DocumentParamAuthCas and LireDocumentParamAuthCas, while the settings
 * path puts the same nodes straight into the element it is given. Comparison and copying reach the
 * other configuration through its CAS interface.
 */
#include "controller/delegation/cas/ParametresDelegationCas.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "controller/delegation/cadre/InscriptionParametresDelegation.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "framework/base/Flux.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// Used both to create the document and to check its root on reading, so changing it makes binary
// forms already written unreadable.
constexpr char16_t kRacineDocumentCas[] = u"Cas";
constexpr char16_t kNoeudActiverAuth[] = u"ActiverAuth";

// The constant exists for its initialiser: the registration call runs during static
// initialisation, before any code asks for this kind of configuration.
const bool kInscritCas = InscrireParametresDelegation<TParametresDelegationCas,
                                                       TInstanciateurParametresDelegationCas>();

// Returns the record by value, so callers compare or store a snapshot. The argument must implement
// the CAS interface, since InterfaceExigee raises an error for an object that does not.
TypeParamAuthCas ParamAuthCasDe(const IPtr<IParametresDelegationAuthentification>& AAutre) {
  return InterfaceExigee<IParametresDelegationAuthentificationCAS>(AAutre)->GetParamAuthCas();
}

}  // namespace

String DocumentParamAuthCas(const TypeParamAuthCas& AParamAuthCas) {
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(kRacineDocumentCas);
  AParamAuthCas.SerialiserDansXml(document->ElementRacine());
  return TXMLUtils::DocumentEnChaine(document, false);
}

// Three checks share one error and their order matters: the text is parsed first, then the root is
// tested for existence before its name is read. A well-formed document whose root is "Autre" is
// therefore refused just like malformed text.
TypeParamAuthCas LireDocumentParamAuthCas(StringView ATexte, const TypeParamAuthCas& ADepart) {
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  if (!document->ChargerTexte(StringVersUtf8(ATexte)) || document->ElementRacine().EstNul() ||
      document->ElementRacine().Nom() != StringVersUtf8(kRacineDocumentCas))
    throw EReadError(ChargerChaineRessource(ParametresDelegationCas_RS_DocumentCasIncorrect));
  // Reading works on a copy of the starting record, so an exception raised by a node leaves the
  // caller's record as it was.
  TypeParamAuthCas lu = ADepart;
  lu.DeserialiserDepuisXml(document->ElementRacine(), nullptr);
  return lu;
}

TParametresDelegationCas::TParametresDelegationCas(IPtr<IGenreEspaceAdaptateur> AAdaptateur)
    : TImplemente(std::move(AAdaptateur)) {
  FParamAuthCas.Initialiser();
  SetProtocole(daCAS);
}

void TParametresDelegationCas::DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) {
  AMetaInfo->AttacherExtension(IInstanciateur::IID, Creer<TInstanciateurParametresDelegationCas>(ClassInfo()).Get());
}

// The order is part of the format: common part, then exactly one string. Deserialiser must consume
// them in the same order, so a field added here needs its counterpart there.
void TParametresDelegationCas::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(DocumentParamAuthCas(FParamAuthCas));
}

void TParametresDelegationCas::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  // The current record serves as the starting point, and the assignment happens only once the
  // whole text has been accepted. On an error the record keeps its former value, although the
  // common part has already been read.
  FParamAuthCas = LireDocumentParamAuthCas(AFormateur.LireString(), FParamAuthCas);
}

void TParametresDelegationCas::EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) {
  TParametresDelegationAuthentification::EcrireXML(ANoeud, AComplet);
  // A partial write stops at the common part, so an element written without AComplet carries no
  // CAS nodes.
  if (AComplet) FParamAuthCas.SerialiserDansXml(ANoeud);
}

bool TParametresDelegationCas::LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) {
  const bool aReecrire = TParametresDelegationAuthentification::LireXML(ANoeud, AVersion);
  FParamAuthCas.DeserialiserDepuisXml(ANoeud, nullptr);
  // Must stay after the base's reading, because it replaces whatever active flag that call set. A
  // version 2 element without the node therefore ends up inactive; for other versions the base's
  // result stands.
  if (AVersion == 2) SetActif(TXMLUtils::ValeurBool(ANoeud, kNoeudActiverAuth, false));
  return aReecrire;
}

// Goes from cheap to costly: common part, then simple fields, then the filters category by
// category. Any field added to TypeParamAuthCas has to be added to this comparison too, otherwise
// a change to it goes unnoticed here.
bool TParametresDelegationCas::EstIdentique(const IPtr<IParametresDelegationAuthentification>& AAutre) {
  if (!TParametresDelegationAuthentification::EstIdentique(AAutre)) return false;
  const TypeParamAuthCas autre = ParamAuthCasDe(AAutre);
  const TypeParamAuthCas& moi = FParamAuthCas;
  if (moi.IDModeleConfig != autre.IDModeleConfig || moi.ModelePersonnalisee != autre.ModelePersonnalisee ||
      moi.LoginDirect != autre.LoginDirect || moi.AccesInviteSansCAS != autre.AccesInviteSansCAS ||
      moi.DirectToutLeTemps != autre.DirectToutLeTemps || moi.DirectPasDeReponse != autre.DirectPasDeReponse ||
      moi.ConfigStandard != autre.ConfigStandard || moi.UrlServeurCas != autre.UrlServeurCas ||
      moi.UrlLoginCas != autre.UrlLoginCas || moi.UrlValidationCas != autre.UrlValidationCas ||
      moi.ModePremiereConnexion != autre.ModePremiereConnexion ||
      moi.UtiliserAttributLogin != autre.UtiliserAttributLogin ||
      moi.IdentifiantIntegrateur != autre.IdentifiantIntegrateur || moi.ActiverEMail != autre.ActiverEMail ||
      moi.AdresseEMail != autre.AdresseEMail || moi.NomsAttributs != autre.NomsAttributs)
    return false;
  for (size_t profil = 0; profil < moi.FiltresCategories.size(); ++profil)
    if (!MemesValeursFiltre(moi.FiltresCategories[profil].Valeurs, autre.FiltresCategories[profil].Valeurs)) return false;
  return moi.ErreursAEnvoyer.EstInclusDans(autre.ErreursAEnvoyer);
}

// Looser than EstIdentique on the CAS record: only the server addresses count. The two modes never
// match each other, so a standard configuration and a custom one differ even if they lead to the
// same server. With two standard ones, differing login addresses are ignored and only
// UrlServeurCas decides.
bool TParametresDelegationCas::Correspond(const IPtr<IParametresDelegationAuthentification>& AAutre) {
  if (!TParametresDelegationAuthentification::Correspond(AAutre)) return false;
  const TypeParamAuthCas autre = ParamAuthCasDe(AAutre);
  if (FParamAuthCas.ConfigStandard) return autre.ConfigStandard && FParamAuthCas.UrlServeurCas == autre.UrlServeurCas;
  return !autre.ConfigStandard && FParamAuthCas.UrlLoginCas == autre.UrlLoginCas &&
         FParamAuthCas.UrlValidationCas == autre.UrlValidationCas;
}

void TParametresDelegationCas::CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) {
  TParametresDelegationAuthentification::CopierDepuis(ASource);
  FParamAuthCas = ParamAuthCasDe(ASource);
}

}  // namespace ql
