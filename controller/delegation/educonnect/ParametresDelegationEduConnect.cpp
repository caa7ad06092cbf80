/*
 * Builds and stores EduConnect configurations, which delegate the CAS details to an inner
 * configuration obtained from the factory, and describes them to the console. The outer object
 * owns the pilot flag and the declared addresses, and passes its identity on to the inner one in
 * Initialiser and its identifier source again after a binary read. The settings element carries
 * the flag and the addresses, whereas the console description sends the addresses in its own
 * binary form. The inner configuration may be nil, so each use of it is guarded.
 */
#include "controller/delegation/educonnect/ParametresDelegationEduConnect.h"

#include <utility>

#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cadre/InscriptionParametresDelegation.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

namespace {

constexpr char16_t kNoeudPilote[] = u"Pilote";
// Narrow characters, unlike the constant above, because LireXML compares it directly with the node
// names of the platform layer; writing converts it to a String.
constexpr char kNoeudUrlServiceDeclaree[] = "UrlServiceDeclaree";

const bool kInscritEduConnect = InscrireParametresDelegation<TParametresDelegationEduConnect,
                                                             TInstanciateurParametresDelegationEduConnect>();

// The constructor of this single static object declares both console classes at start-up, so they
// are known by the time a stream asks for one of them.
struct TInitialisationDelegationEduConnectAS {
  TInitialisationDelegationEduConnectAS() {
    QL_DECLARER_META_INFO_CLASSE(TDelegationEduConnectAS);
    QL_DECLARER_META_INFO_CLASSE(TParametresASDelegationEduConnect);
  }
} const InitialisationDelegationEduConnectAS;

// Takes the size the list would have, not its present size, so callers check before they grow it.
// With a bound of 256, a count of 256 passes and 257 raises EConvertError.
void VerifierNombreUrls(size_t ANombre) {
  if (ANombre > kNombreMaxUrlsServiceDeclarees)
    throw EConvertError(Format(ParametresDelegationEduConnect_RS_TropDUrls_D,
                               static_cast<int32_t>(kNombreMaxUrlsServiceDeclarees)));
}

}  // namespace

// The option is read at each call, but the constructor stores the result in the inner
// configuration. A later change of the option thus affects only configurations built afterwards.
String UrlCasHubEduConnect() {
  return String(OptionsCommunProduits().HubDelegationAuthentification.serveurProduction
                    ? kUrlCasHubEduConnectProduction
                    : kUrlCasHubEduConnectPreProduction);
}

// ---- TParametresDelegationEduConnect ----

TParametresDelegationEduConnect::TParametresDelegationEduConnect(IPtr<IGenreEspaceAdaptateur> AAdaptateur)
    : TImplemente(std::move(AAdaptateur)) {
  SetProtocole(daEduConnect);
  // The identifiers and the name are left empty at this stage; Initialiser supplies the real ones.
  FParametresCas = Interroger<IParametresDelegationAuthentificationCAS>(
      TFabriqueDelegationAuthentification::InstancierParametres(daCAS, TGUID{}, u"", TGUID{}));
  // The factory may return nothing, or an object without the CAS interface. The configuration then
  // remains usable without an inner part.
  if (!FParametresCas) return;
  // GetParamAuthCas returns a copy, so the changes below take effect only through the final
  // SetParamAuthCas. Starting from the existing record keeps its other defaults.
  TypeParamAuthCas param = FParametresCas->GetParamAuthCas();
  param.UrlServeurCas = UrlCasHubEduConnect();
  param.LoginDirect = true;
  FParametresCas->SetParamAuthCas(param);
}

void TParametresDelegationEduConnect::DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) {
  AMetaInfo->AttacherExtension(IInstanciateur::IID,
                               Creer<TInstanciateurParametresDelegationEduConnect>(ClassInfo()).Get());
}

void TParametresDelegationEduConnect::AjouterUrlServiceDeclaree(StringView AUrl) {
  // Checked before the insertion, with the size after it: at 255 addresses the call succeeds, at
  // 256 it raises and the list is unchanged.
  VerifierNombreUrls(FUrlsServiceDeclarees.size() + 1);
  FUrlsServiceDeclarees.emplace_back(AUrl);
}

void TParametresDelegationEduConnect::SetUrlsServiceDeclarees(const std::vector<String>& AUrls) {
  VerifierNombreUrls(AUrls.size());
  FUrlsServiceDeclarees = AUrls;
}

// Gives both configurations the same identity. Changing only the outer one would leave the inner
// one with the empty identifiers it received at construction.
void TParametresDelegationEduConnect::Initialiser(const TGUID& AIdParametres, StringView ANom,
                                                  const TGUID& AIdSourceIdentifiant) {
  TParametresDelegationAuthentification::Initialiser(AIdParametres, ANom, AIdSourceIdentifiant);
  if (FParametresCas) FParametresCas->Initialiser(AIdParametres, ANom, AIdSourceIdentifiant);
}

// The binary form has no inner configuration, pilot flag or addresses, so those members keep their
// current values. Only the identifier source is passed on, and it must follow the base's reading,
// which supplies it.
void TParametresDelegationEduConnect::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  if (FParametresCas) FParametresCas->SetIdSourceIdentifiant(GetIdSourceIdentifiant());
}

// AComplet matters only to the base here: the flag and the addresses are written in both modes.
// Leaving out a false flag is harmless because LireXML takes an absent node as false.
void TParametresDelegationEduConnect::EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) {
  TParametresDelegationAuthentification::EcrireXML(ANoeud, AComplet);
  if (FPilote) TXMLUtils::AjouterNoeudBool(ANoeud, kNoeudPilote, true);
  for (const String& url : FUrlsServiceDeclarees)
    TXMLUtils::AjouterNoeudTexte(ANoeud, Utf8VersString(kNoeudUrlServiceDeclaree), url);
}

bool TParametresDelegationEduConnect::LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) {
  const bool aReecrire = TParametresDelegationAuthentification::LireXML(ANoeud, AVersion);
  // Addresses gather in a local list, so too many of them raise an error before the flag or the
  // member list is touched. The base's part has been read by then.
  std::vector<String> urls;
  for (platform::TNoeudXml enfant = ANoeud.PremierEnfant(); enfant; enfant = enfant.Suivant()) {
    // Siblings with other names, and nodes such as text or comments, are skipped, since the base's
    // own children share this element.
    if (enfant.Type() != platform::TTypeNoeudXml::Element || enfant.Nom() != kNoeudUrlServiceDeclaree) continue;
    VerifierNombreUrls(urls.size() + 1);
    urls.push_back(Utf8VersString(enfant.Texte()));
  }
  FPilote = TXMLUtils::ValeurBool(ANoeud, kNoeudPilote, false);
  // Replaces the list instead of adding to it, so reading twice gives no duplicates and an element
  // without addresses empties it.
  FUrlsServiceDeclarees = std::move(urls);
  return aReecrire;
}

// ---- TInstanciateurParametresDelegationEduConnect ----

IPtr<IParametresDelegationAuthentification> TInstanciateurParametresDelegationEduConnect::Instancier(
    const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) {
  // The factory path: the adapter held by the instantiator goes to the constructor, and
  // Initialiser then names both the outer and the inner configuration.
  const IPtr<TParametresDelegationEduConnect> parametres = Creer<TParametresDelegationEduConnect>(FAdaptateur);
  parametres->Initialiser(AIdParametres,
                          ANom.empty() ? StringView(kNomParDefautParametresDelegationEduConnect) : ANom,
                          AIdSourceIdentifiant);
  return parametres;
}

// The registry path has no adapter to give and does not call Initialiser, so the object has empty
// identifiers until something fills it in. This variant returns a bare object pointer, the next
// one a counted interface.
TObject* TInstanciateurParametresDelegationEduConnect::Instancier() {
  return Nouveau<TParametresDelegationEduConnect>(nullptr);
}

IPtr<IInterface> TInstanciateurParametresDelegationEduConnect::InstancierInterface() {
  return Creer<TParametresDelegationEduConnect>(nullptr);
}

// ---- TDelegationEduConnectAS ----

TDelegationEduConnectAS::TDelegationEduConnectAS(bool ALibererALaDerniereReference)
    : TDelegationAuthentificationAS(ALibererALaDerniereReference) {}

TDelegationEduConnectAS::TDelegationEduConnectAS(TypeModesDeLogin AModesDeLogin, const TypeOrdinauxEspaces& AEspaces,
                                                 std::vector<IPtr<IParametresASDelegation>> AParametres)
    : TDelegationAuthentificationAS(AModesDeLogin, AEspaces, false, std::move(AParametres)) {
  SetProtocole(daEduConnect, false);
}

// ---- TParametresASDelegationEduConnect ----

TParametresASDelegationEduConnect::TParametresASDelegationEduConnect(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

// The common fields are copied through the general interface, the addresses through the EduConnect
// one. The result is a snapshot: later changes to the source do not reach it. AParametres is
// dereferenced at once and must not be nil.
TParametresASDelegationEduConnect::TParametresASDelegationEduConnect(
    const IPtr<IParametresASDelegation>& AParametres)
    : TImplemente(AParametres->GetIdentifiant(), AParametres->GetNom(), AParametres->GetGenre(),
                  AParametres->GetRenseigne(), AParametres->GetModesDeLogin(), AParametres->GetEspaces()),
      FUrlsServiceDeclarees(
          InterfaceExigee<IParametresDelegationAuthentificationEduConnect>(AParametres)->GetUrlsServiceDeclarees()) {}

// The count comes before the addresses because Deserialiser needs it to know how many strings to
// read. Two addresses give the common part, the number 2, then two strings.
void TParametresASDelegationEduConnect::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AFormat);
  // The count's four bytes are those of a Cardinal in the binary form.
  AFormateur.EcrireInteger(static_cast<int32_t>(FUrlsServiceDeclarees.size()));
  for (const String& url : FUrlsServiceDeclarees) AFormateur.EcrireString(url);
}

void TParametresASDelegationEduConnect::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  const int32_t nombre = LireNombreElements(AFormateur);
  // The strings fill a local list that replaces the member only when all have been read, so a
  // truncated stream leaves the previous addresses in place.
  std::vector<String> urls(static_cast<size_t>(nombre));
  for (String& url : urls) url = AFormateur.LireString();
  FUrlsServiceDeclarees = std::move(urls);
}

}  // namespace ql
