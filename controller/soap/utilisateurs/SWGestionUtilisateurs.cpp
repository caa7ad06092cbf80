#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/I_ContratsBaseUtilisateurs.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"
#include "controller/parametres/NoeudsParametres.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/Type_Telephone.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "framework/invocation/services/ReponseDifferee.h"
#include "framework/invocation/sessions/Qui.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "platform/base/Prechargement.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "security/blacklistage/I_BlacklistageParLogin.h"
#include "web/http/soap/CodecSoap.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer (whose frames have no form for
// arrays of owned objects): the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWGestionUtilisateurs)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWGestionUtilisateurs)
bool QlEnregistrerInterfaceGeneree(const ISWGestionUtilisateurs*) { return false; }

namespace {

// Trims spaces (U+0020 and below) at both ends.
String RognerEspaces(const String& ATexte) {
  size_t debut = 0;
  size_t fin = ATexte.size();
  while (debut < fin && ATexte[debut] <= u' ') ++debut;
  while (fin > debut && ATexte[fin - 1] <= u' ') --fin;
  return ATexte.substr(debut, fin - debut);
}

// The ciphers of a provider asked once each, then held for the values of
// one answer: the values of every record are deciphered without asking the
// provider again (under its lock) for each. Lives on the stack of one call.
class TChiffreursRetenus final : public TImplemente<TObjetInterfacable, IFournisseurChiffreurs> {
 public:
  explicit TChiffreursRetenus(IFournisseurChiffreurs& AFournisseur) : TImplemente(false), FFournisseur(AFournisseur) {}
  IPtr<IChiffreur> GetChiffreurNormal(bool AStocke) override {
    IPtr<IChiffreur>& retenu = FNormaux[AStocke ? 1 : 0];
    if (!retenu) retenu = FFournisseur.GetChiffreurNormal(AStocke);
    return retenu;
  }
  IPtr<IChiffreur> GetChiffreurSensible(bool AStocke) override {
    IPtr<IChiffreur>& retenu = FSensibles[AStocke ? 1 : 0];
    if (!retenu) retenu = FFournisseur.GetChiffreurSensible(AStocke);
    return retenu;
  }

 private:
  IFournisseurChiffreurs& FFournisseur;
  IPtr<IChiffreur> FNormaux[2];
  IPtr<IChiffreur> FSensibles[2];
};

// The bytes copied at once by GetFluxBaseProfils.
constexpr int64_t kTailleTamponFluxBase = 1048576;

// A name of 256 characters or more matches no function.
constexpr size_t kLongueurMaxNomFonction = 255;

}  // namespace

TypeFonctionsUtilisateur ListeFonctionsEnEnsemble(const TListeFonctionUtilisateur& AListe) {
  TypeFonctionsUtilisateur ensemble;
  const TTypeInfo* info = TypeInfo<TypeFonctionUtilisateur>();
  for (const String& nom : AListe) {
    int64_t ordinal = 0;
    if (nom.size() > kLongueurMaxNomFonction || !info->OrdinalDeNom(nom, ordinal))
      throw Exception(Format(SWGestionUtilisateurs_RS_PasUneFonction_S,
                             nom.substr(0, std::min(nom.size(), kLongueurMaxNomFonction))));
    ensemble.Inclure(static_cast<TypeFonctionUtilisateur>(ordinal));
  }
  return ensemble;
}

TListeFonctionUtilisateur EnsembleFonctionsEnListe(TypeFonctionsUtilisateur AEnsemble) {
  TListeFonctionUtilisateur liste;
  const TTypeInfo* info = TypeInfo<TypeFonctionUtilisateur>();
  for (int64_t ordinal = info->MinValue; ordinal <= info->MaxValue; ++ordinal)
    if (AEnsemble.Contient(static_cast<TypeFonctionUtilisateur>(ordinal))) liste.push_back(info->NomValeur(ordinal));
  return liste;
}

// ---- Life

namespace {

// GetInfosUtilisateurs called as the generated call calls it (the
// parameter read, then the object created, the transport's deferral scope
// kept from the method), its result written straight from the records when
// the run time gives its encoder.
void AppelerGetInfosUtilisateurs(const TFabriqueInvocableSoap& AFabrique, const TOperationSoap& AOperation,
                                 TAppelOperationSoap& AAppel) {
  TEncodeurSoap* const encodeur = AAppel.EncodeurReponse();
  if (encodeur == nullptr || AOperation.Parametres.size() != 1) {
    AOperation.Appeler(AFabrique, AOperation, AAppel);
    return;
  }
  TListeIdentsUtilisateur idents;
  AAppel.LireParametre(AOperation.Parametres[0], &idents);
  const IPtr<IInterface> objet = AFabrique();
  auto* const service = dynamic_cast<ISWGestionUtilisateurs*>(objet.Get());
  if (service == nullptr) LeverErreurInterfaceNonSupportee();
  static_cast<void>(TPorteeAppelServi::Reserver());
  TPorteeMethodeServie portee(nullptr, true, nullptr);
  if (auto* const port = dynamic_cast<TSWGestionUtilisateurs*>(service)) {
    port->EcrireInfosUtilisateurs(idents, *encodeur);
    static_cast<void>(portee.Fermer());
    return;
  }
  TListeInfosUtilisateur resultat = service->GetInfosUtilisateurs(idents);
  if (portee.Fermer()) return;
  AAppel.EcrireValeur("return", AOperation.Resultat, &resultat);
}

}  // namespace

void DeclarerFautesSoap(const ISWGestionUtilisateurs*) {
  RegistreInvocationSoap().EnregistrerFaute<REMotDePasseNonValide>(ISWGestionUtilisateurs::IID, "ModifierMotDePasse");
  RegistreInvocationSoap().EnregistrerFaute<REMotDePasseNonValide>(ISWGestionUtilisateurs::IID,
                                                                  "SetMotDePasseSuperAdministrateur");
  RegistreInvocationSoap().EnregistrerTypeDeclare<TypeCritereMdp>(ISWGestionUtilisateurs::IID);
  RegistreInvocationSoap().EnregistrerTypeDeclare<TypeOptionGenerationMotDePasse>(ISWGestionUtilisateurs::IID);
  RegistreInvocationSoap().EnregistrerEcritureDirecte(ISWGestionUtilisateurs::IID, "GetInfosUtilisateurs",
                                                      &AppelerGetInfosUtilisateurs);
}

void TSWGestionUtilisateurs::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<IGestionBaseUtilisateurs>(AExtensions),
                   ComposantRequis<IAdminJournalEvenement>(AExtensions),
                   ComposantRequis<IGestionNetBaseUtilisateurs>(AExtensions),
                   ComposantRequis<IGestionEnvoiMail>(AExtensions),
                   ComposantRequis<IGestionSessionsUtilisateurs>(AExtensions),
                   ComposantRequis<IListePersistanceParametresApplicatif>(AExtensions),
                   ComposantOptionnel<IGestionSynchroUtilisateursBaseHebergement>(AExtensions),
                   ComposantRequis<IBlacklistageParLogin>(AExtensions)});
}

void TSWGestionUtilisateurs::SetDossierImport(StringView ADossier) { FDossierImport = String(ADossier); }

// ---- Conversions

TBaseXiUTI& TSWGestionUtilisateurs::Base() const {
  TBaseXiUTI* base = Composants().GestionBaseUtilisateurs ? Composants().GestionBaseUtilisateurs->GetBase() : nullptr;
  if (base == nullptr) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_BaseNonOuverte));
  return *base;
}

TXiUtilisateur& TSWGestionUtilisateurs::Utilisateurs() const { return *Base().GetTable<TXiUtilisateur>(); }

uint32_t TSWGestionUtilisateurs::NumeroUtilisateur(uint32_t AIdent) const {
  return Utilisateurs().ChercherNumeroParIdent(AIdent);
}

std::vector<uint32_t> TSWGestionUtilisateurs::NumerosUtilisateurs(std::span<const uint32_t> AIdents) const {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  std::vector<uint32_t> numeros;
  numeros.reserve(AIdents.size());
  for (const uint32_t ident : AIdents) numeros.push_back(utilisateurs.ChercherNumeroParIdent(ident));
  return numeros;
}

void TSWGestionUtilisateurs::SignalerEchecsTableau(const IPtr<IResultat>& AResultat, std::span<const uint32_t> AIdents,
                                                   std::span<const uint32_t> ANumeros) const {
  IPtr<IResultatOperationTableau> tableau;
  if (!AResultat || !Supports<IResultatOperationTableau>(AResultat, tableau) || tableau->GetNbEchecs() == 0) return;
  // Each failure recorded its error as a sub-result, in the failures' order.
  std::vector<String> raisons;
  for (const IPtr<IResultat>& sousResultat : AResultat->GetSousResultats())
    if (sousResultat->EstErreur()) raisons.push_back(sousResultat->GetTexte());
  const std::vector<uint32_t> echecs = tableau->GetEchecs();
  std::vector<bool> nommes(ANumeros.size(), false);
  String message;
  for (size_t i = 0; i < echecs.size(); ++i) {
    // The ident given at the first position of that number not named yet.
    uint32_t ident = 0;
    for (size_t position = 0; position < ANumeros.size() && position < AIdents.size(); ++position)
      if (ANumeros[position] == echecs[i] && !nommes[position]) {
        nommes[position] = true;
        ident = AIdents[position];
        break;
      }
    if (!message.empty()) message += kSeparateurEchecsTableau;
    message += Format(SWGestionUtilisateurs_RS_EchecUtilisateurTableau_D_S, static_cast<int64_t>(ident),
                      i < raisons.size() ? raisons[i] : AResultat->GetTexte());
  }
  throw Exception(message);
}

std::vector<uint32_t> TSWGestionUtilisateurs::EnsembleNumerosUtilisateurs(std::span<const uint32_t> AIdents) const {
  std::vector<uint32_t> numeros = NumerosUtilisateurs(AIdents);
  std::sort(numeros.begin(), numeros.end());
  numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  return numeros;
}

TListeIdentsUtilisateur TSWGestionUtilisateurs::IdentsParNom(std::span<const uint32_t> ANumeros) const {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  TListeIdentsUtilisateur idents;
  for (const uint32_t numero : utilisateurs.TrierNumerosParNom(ANumeros)) idents.push_back(utilisateurs.GetIdent(numero));
  return idents;
}

TListeIdentsUtilisateur TSWGestionUtilisateurs::GetListeUtilisateursAvecFonctions(
    TypeFonctionsUtilisateur AFonctions) const {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  std::vector<uint32_t> gardes;
  for (const uint32_t numero : utilisateurs.GetNumerosArticles()) {
    const TypeUtilisateur* utilisateur = utilisateurs.Contenu(numero);
    if (utilisateur != nullptr && (utilisateur->FonctionsUtilisateur.Bits & AFonctions.Bits) == AFonctions.Bits)
      gardes.push_back(numero);
  }
  return IdentsParNom(gardes);
}

uint32_t TSWGestionUtilisateurs::NumeroServeurDonnees(const String& AGuid) const {
  return Base().GetTable<TXiServeurDonnees>()->ChercherNumeroParGUID(AGuid);
}

uint32_t TSWGestionUtilisateurs::NumeroGroupe(const String& ANom) const {
  return Base().GetTable<TXiGroupeUtilisateurs>()->ChercherNumeroParNom(ANom);
}

uint32_t TSWGestionUtilisateurs::NumeroModele(const String& ANom) const {
  return Base().GetTable<TXiModeleServeurDonnees>()->ChercherNumeroParNom(ANom);
}

// ---- Reading

TListeIdentsUtilisateur TSWGestionUtilisateurs::GetListeUtilisateurs() { return GetListeUtilisateursAvecFonctions({}); }

TListeIdentsUtilisateur TSWGestionUtilisateurs::GetListeSuperAdministrateurs() {
  return GetListeUtilisateursAvecFonctions({FU_SuperAdministrateur});
}

class TSWGestionUtilisateurs::TLectureInfos {
 public:
  explicit TLectureInfos(TBaseXiUTI& ABase)
      : Utilisateurs(*ABase.GetTable<TXiUtilisateur>()),
        Sources(SourcesRenseignees(ABase)),
        FBase(ABase),
        FChiffreurs(Utilisateurs.GetFournisseurChiffreurs()) {}
  // The clear values read pass through buffers of this reading, reused
  // from one value to the next: wiped whole (a longer value's bytes may
  // lie past the last one's) when it ends.
  ~TLectureInfos() {
    FClair.resize(FClair.capacity());
    FTexte.resize(FTexte.capacity());
    EffacerTamponSecret(FClair);
    EffacerTamponSecret(FTexte);
  }
  TLectureInfos(const TLectureInfos&) = delete;
  TLectureInfos& operator=(const TLectureInfos&) = delete;

  // The cipher of the sensitive fields, asked for at the first value as
  // each value asked for it (a provider without one refuses it then).
  IChiffreur& Sensible() {
    if (FSensible == nullptr) FSensible = ChiffreurDeSensibilite(FChiffreurs, SD_Sensible, false).Get();
    return *FSensible;
  }
  // Whether ANumero is the current session's user, asked of the session once.
  bool EstConnecte(uint32_t ANumero) {
    if (!FNumeroConnecte) {
      IPtr<IQuiUtilisateurUTI> qui;
      FNumeroConnecte = Supports<IQuiUtilisateurUTI>(FBase.GetQuiSessionCourante(), qui) ? qui->GetNumero() : 0;
    }
    return ANumero == *FNumeroConnecte;
  }
  // The clear text of an obfuscated value, valid until the next value read
  // here: GetValeur's text, and its faults, without a text of its own.
  const String& Restaurer(const TypeValeurOffusquee& AValeur) {
    if (!EssayerDesoffusquerChaine(AValeur.ValeurOffusquee, FTexte)) FTexte = AValeur.GetValeur();
    return FTexte;
  }
  // The users of the next idents (at most kBlocsOffusquesEnsemble) looked
  // up ahead, without raising (an unknown one raises at its turn): their
  // numbers kept for Numero, the keystreams of their logins drawn together
  // for LireLogin (each login is restored at its own turn only).
  void ChercherAvance(std::span<const uint32_t> AIdents) {
    FNombreAvance = std::min(AIdents.size(), kBlocsOffusquesEnsemble);
    FProchainAvance = 0;
    FPosition = kBlocsOffusquesEnsemble;
    std::array<std::span<const uint8_t>, kBlocsOffusquesEnsemble> blocs;
    std::array<const TypeUtilisateur*, kBlocsOffusquesEnsemble> enregistrements{};
    for (size_t k = 0; k < FNombreAvance; ++k) {
      FIdentsAvance[k] = AIdents[k];
      FNumerosAvance[k] = Utilisateurs.ChercherNumeroParIdent(AIdents[k]);
      const TypeUtilisateur* const utilisateur = enregistrements[k] = Utilisateurs.Contenu(FNumerosAvance[k]);
      FLoginsAvance[k] = utilisateur != nullptr ? &utilisateur->SecretAuthentification.Login : nullptr;
      if (utilisateur != nullptr) platform::PrechargerLecture(utilisateur, sizeof(TypeUtilisateur));
      if (FLoginsAvance[k] != nullptr) blocs[k] = FLoginsAvance[k]->ValeurOffusquee;
    }
    FLogins.Preparer(std::span(blocs).first(FNombreAvance));
    // The records' lines asked for above have come in meanwhile: the
    // values they point to, each in its own allocation, asked for now.
    for (size_t k = 0; k < FNombreAvance; ++k)
      if (enregistrements[k] != nullptr) PrechargerValeurs(*enregistrements[k]);
    // The next group's records asked for too: there by its turn, its
    // lookups and its values' requests do not wait on them.
    const std::span<const uint32_t> suivants = AIdents.subspan(FNombreAvance);
    Utilisateurs.PrechargerParIdents(suivants.first(std::min(suivants.size(), kBlocsOffusquesEnsemble)));
  }
  // The heap bytes of the fields the infos read of AUtilisateur.
  static void PrechargerValeurs(const TypeUtilisateur& AUtilisateur) {
    const std::vector<uint8_t>& email = AUtilisateur.Email.ValeurChiffree();
    platform::PrechargerLecture(email.data(), email.size());
    for (const String* texte : {&AUtilisateur.Nom, &AUtilisateur.Prenom, &AUtilisateur.Civilite})
      platform::PrechargerLecture(texte->data(), texte->size() * sizeof(char16_t));
  }
  // The number of the user of AIdent: the one looked up ahead for it, else
  // its lookup (0: none).
  uint32_t Numero(uint32_t AIdent) {
    FPosition = kBlocsOffusquesEnsemble;
    if (FProchainAvance < FNombreAvance && FIdentsAvance[FProchainAvance] == AIdent) {
      FPosition = FProchainAvance++;
      return FNumerosAvance[FPosition];
    }
    return Utilisateurs.ChercherNumeroParIdent(AIdent);
  }
  // A login's clear text, as Restaurer gives it (its faults at its own
  // turn), handed to AAscii when it is all ASCII (its bytes as they are:
  // no conversion), else to ATexte; the clear bytes are wiped as soon as
  // the handler returns.
  template <class TAscii, class TTexte>
  void LireLogin(const TypeValeurOffusquee& ALogin, TAscii&& AAscii, TTexte&& ATexte) {
    const std::vector<uint8_t>& bloc = ALogin.ValeurOffusquee;
    if (FPosition < FNombreAvance && FLoginsAvance[FPosition] == &ALogin && bloc.size() > kSelOffusque &&
        bloc.size() - kSelOffusque <= FClairs.size()) {
      const std::span<uint8_t> cible(FClairs.data(), bloc.size() - kSelOffusque);
      TRestaurationOffusquee restauration{bloc, cible};
      const TEffacementClairsLogin effacement{cible};
      if (FLogins.Restaurer(FPosition, restauration) && restauration.Restauree) {
        const std::string_view clair(reinterpret_cast<const char*>(cible.data()), restauration.Longueur);
        if (EstAsciiSoap(clair)) {
          AAscii(clair);
          return;
        }
        Utf8VersString(clair, cible.size(), FTexte);
        ATexte(StringView(FTexte));
        return;
      }
    }
    ATexte(StringView(Restaurer(ALogin)));
  }
  // The clear bytes of a sensitive value when they are all ASCII (most
  // are: its text without a conversion), valid until the next value read
  // here; none when they are not or do not decipher (Dechiffrer then gives
  // the value, and its faults).
  std::optional<std::string_view> DechiffrerAscii(const std::vector<uint8_t>& AValeurChiffree) {
    if (AValeurChiffree.empty()) return std::string_view();
    // Emptied, its room kept: the cipher deciphers into it in place.
    FClair.clear();
    if (!Sensible().EssayerDechiffrer(AValeurChiffree, FClair) || FClair.size() < kPrefixeTexteChiffre) return {};
    const std::string_view texte(reinterpret_cast<const char*>(FClair.data()) + kPrefixeTexteChiffre,
                                 FClair.size() - kPrefixeTexteChiffre);
    if (!EstAsciiSoap(texte)) return {};
    return texte;
  }
  // The clear text of a sensitive value, valid until the next value read
  // here: DechiffrerTexte's text, and its faults.
  const String& Dechiffrer(const std::vector<uint8_t>& AValeurChiffree) {
    FTexte.clear();
    if (AValeurChiffree.empty()) return FTexte;
    IChiffreur& chiffreur = Sensible();
    FClair.clear();
    if (chiffreur.EssayerDechiffrer(AValeurChiffree, FClair) && FClair.size() >= kPrefixeTexteChiffre)
      Utf8VersString(std::string_view(reinterpret_cast<const char*>(FClair.data()) + kPrefixeTexteChiffre,
                                      FClair.size() - kPrefixeTexteChiffre),
                     FTexte);
    else
      FTexte = DechiffrerTexte(AValeurChiffree, chiffreur);  // raises as it did
    return FTexte;
  }

  TXiUtilisateur& Utilisateurs;
  // The hosting identifiers' table, none when it holds no record: then no
  // user has one, and no user's lookup is made.
  const TXiIdSourceIdentifiant* const Sources;

 private:
  static const TXiIdSourceIdentifiant* SourcesRenseignees(TBaseXiUTI& ABase) {
    const TXiIdSourceIdentifiant* sources = ABase.GetTable<TXiIdSourceIdentifiant>();
    return sources != nullptr && sources->GetNbArticles() > 0 ? sources : nullptr;
  }

  // The salt before an obfuscated block's restored bytes.
  static constexpr size_t kSelOffusque = 4;
  // The random prefix ChiffrerTexte puts before the text.
  static constexpr size_t kPrefixeTexteChiffre = 4;

  // A login's clear bytes wiped when they go, whatever raises meanwhile.
  struct TEffacementClairsLogin {
    std::span<uint8_t> Clairs;
    ~TEffacementClairsLogin() { EffacerTamponSecret(Clairs.data(), Clairs.size()); }
  };

  TBaseXiUTI& FBase;
  TChiffreursRetenus FChiffreurs;
  IChiffreur* FSensible = nullptr;
  // The session's user's number (0: none) once asked.
  std::optional<uint32_t> FNumeroConnecte;
  std::vector<uint8_t> FClair;
  String FTexte;
  // A login's clear bytes while it is written.
  std::array<uint8_t, 256> FClairs{};
  // The users looked up ahead: their idents, numbers and logins (nil:
  // none), the count, the position of the next one, and that of the user
  // being read (kBlocsOffusquesEnsemble: none looked up ahead).
  std::array<uint32_t, kBlocsOffusquesEnsemble> FIdentsAvance{};
  std::array<uint32_t, kBlocsOffusquesEnsemble> FNumerosAvance{};
  std::array<const TypeValeurOffusquee*, kBlocsOffusquesEnsemble> FLoginsAvance{};
  size_t FNombreAvance = 0;
  size_t FProchainAvance = 0;
  size_t FPosition = kBlocsOffusquesEnsemble;
  TRestaurationsOffusqueesPreparees FLogins;
};

namespace {

// A telephone field deciphered and kept to its digits, as
// TypeTelephoneChiffre's getters give it; an empty value is empty.
String ChiffresTelephone(const TypeChaineChiffreeSensible& AValeur, IChiffreur& AChiffreur, bool AIndicatif) {
  if (AValeur.IsEmpty()) return {};
  const String clair = DechiffrerTexte(AValeur.ValeurChiffree(), AChiffreur);
  return AIndicatif ? TypeTelephone(clair, {}).GetIndicatif() : TypeTelephone({}, clair).GetNumero();
}

// One user's infos filled into its object.
class TDestinationObjetInfos {
 public:
  explicit TDestinationObjetInfos(TInfosUtilisateur& AInfos) : FInfos(AInfos) {}
  void Texte(String TInfosUtilisateur::*AChamp, std::string_view, StringView AValeur) { FInfos.*AChamp = String(AValeur); }
  void TexteAscii(String TInfosUtilisateur::*AChamp, std::string_view, std::string_view AAscii) {
    FInfos.*AChamp = Utf8VersString(AAscii);
  }
  void Booleen(bool TInfosUtilisateur::*AChamp, std::string_view, bool AValeur) { FInfos.*AChamp = AValeur; }
  void Fonctions(std::string_view, TypeFonctionsUtilisateur AFonctions) {
    FInfos.FonctionsUtilisateur = EnsembleFonctionsEnListe(AFonctions);
  }

 private:
  TInfosUtilisateur& FInfos;
};

// One user's infos written as the encoding of its object writes them: each
// field an element, the functions an array of their names.
class TDestinationEcritureInfos {
 public:
  // Each function's item is written once here, by the encoder, and copied
  // as it stands for every user that has it.
  explicit TDestinationEcritureInfos(TEncodeurSoap::TEcritureDirecte& AEcriture) : FEcriture(AEcriture) {
    const TTypeInfo* info = TypeInfo<TypeFonctionUtilisateur>();
    for (int64_t ordinal = info->MinValue; ordinal <= info->MaxValue; ++ordinal) {
      TEncodeurSoap encodeur(FItemsFonctions.emplace_back());
      TEncodeurSoap::TEcritureDirecte ecriture(encodeur);
      ecriture.Texte("item", info->NomValeur(ordinal));
    }
  }
  // The names are the fields' literals: their tags copied in fixed lengths.
  template <size_t N>
  void Texte(String TInfosUtilisateur::*, const char (&ANom)[N], StringView AValeur) {
    FEcriture.Texte(ANom, AValeur);
  }
  template <size_t N>
  void TexteAscii(String TInfosUtilisateur::*, const char (&ANom)[N], std::string_view AAscii) {
    FEcriture.TexteAscii(ANom, AAscii);
  }
  template <size_t N>
  void Booleen(bool TInfosUtilisateur::*, const char (&ANom)[N], bool AValeur) {
    FEcriture.Booleen(ANom, AValeur);
  }
  template <size_t N>
  void Fonctions(const char (&ANom)[N], TypeFonctionsUtilisateur AFonctions) {
    const int64_t premier = TypeInfo<TypeFonctionUtilisateur>()->MinValue;
    FEcriture.Ouvrir(ANom);
    for (size_t k = 0; k < FItemsFonctions.size(); ++k)
      if (AFonctions.Contient(static_cast<TypeFonctionUtilisateur>(premier + static_cast<int64_t>(k))))
        FEcriture.Recopier(FItemsFonctions[k]);
    FEcriture.Fermer(ANom);
  }

 private:
  TEncodeurSoap::TEcritureDirecte& FEcriture;
  // The functions' items, by ordinal from the first.
  std::vector<std::string> FItemsFonctions;
};

// A field of TInfosUtilisateur: its member and its element's name.
#define QL_CHAMP_INFOS(Champ) &TInfosUtilisateur::Champ, #Champ

}  // namespace

TInfosUtilisateur* TSWGestionUtilisateurs::GetInfosUtilisateur(uint32_t AIdentUtilisateur) {
  TLectureInfos lecture(Base());
  auto infos = std::make_unique<TInfosUtilisateur>();
  TDestinationObjetInfos destination(*infos);
  LireInfos(AIdentUtilisateur, lecture, destination);
  return infos.release();
}

// The fields in the order of the object's published properties, each
// computed in that order (the first that fails raises).
template <class TDestination>
void TSWGestionUtilisateurs::LireInfos(uint32_t AIdentUtilisateur, TLectureInfos& ALecture, TDestination& ADestination) {
  TXiUtilisateur& utilisateurs = ALecture.Utilisateurs;
  const uint32_t numero = ALecture.Numero(AIdentUtilisateur);
  // The record read in place; an absent one raises as GetArticle does. The
  // copy is made in its own branch only: an optional record on the common
  // path would have its whole room cleared for every user.
  const TypeUtilisateur* const enPlace = utilisateurs.Contenu(numero);
  if (enPlace == nullptr) {
    const TypeUtilisateur copie = utilisateurs.GetArticle(numero);
    LireChampsInfos(copie, numero, ALecture, ADestination);
    return;
  }
  LireChampsInfos(*enPlace, numero, ALecture, ADestination);
}

template <class TDestination>
void TSWGestionUtilisateurs::LireChampsInfos(const TypeUtilisateur& AUtilisateur, uint32_t ANumero,
                                             TLectureInfos& ALecture, TDestination& ADestination) {
  TXiUtilisateur& utilisateurs = ALecture.Utilisateurs;
  const TypeUtilisateur& utilisateur = AUtilisateur;
  const uint32_t numero = ANumero;
  const TypeSecretAuthentification& secret = utilisateur.SecretAuthentification;
  IChiffreur& sensible = ALecture.Sensible();
  ALecture.LireLogin(
      secret.Login, [&](std::string_view AAscii) { ADestination.TexteAscii(QL_CHAMP_INFOS(IDConnexion), AAscii); },
      [&](StringView ATexte) { ADestination.Texte(QL_CHAMP_INFOS(IDConnexion), ATexte); });
  ADestination.Texte(QL_CHAMP_INFOS(Nom), utilisateur.Nom);
  ADestination.Texte(QL_CHAMP_INFOS(Prenom), utilisateur.Prenom);
  ADestination.Texte(QL_CHAMP_INFOS(Civilite), utilisateur.Civilite);
  ADestination.Booleen(QL_CHAMP_INFOS(AdminPotentiel), utilisateur.FonctionsUtilisateur.Contient(FU_AdminBasePotentiel));
  ADestination.Booleen(QL_CHAMP_INFOS(EstSuperAdministrateur), TXiUtilisateur::EstSuperAdministrateur(utilisateur));
  ADestination.Booleen(QL_CHAMP_INFOS(IdentiteModifiable), !utilisateurs.EstSPROuReserve(numero));
  ADestination.Booleen(QL_CHAMP_INFOS(EstSupprimable), utilisateurs.ArticleSupprimable(numero));
  ADestination.Texte(QL_CHAMP_INFOS(MotDePasse), secret.StrMotDePasseVisu(false));
  ADestination.Booleen(QL_CHAMP_INFOS(MDPTemporaire), secret.EstUnMotDePasseTemporaire());
  ADestination.Booleen(QL_CHAMP_INFOS(MDPPersonnalise), secret.EstUnMotDePassePersonnalise());
  if (const std::optional<std::string_view> email = ALecture.DechiffrerAscii(utilisateur.Email.ValeurChiffree()))
    ADestination.TexteAscii(QL_CHAMP_INFOS(Email), *email);
  else
    ADestination.Texte(QL_CHAMP_INFOS(Email), ALecture.Dechiffrer(utilisateur.Email.ValeurChiffree()));
  ADestination.Texte(QL_CHAMP_INFOS(IndicatifTelFixe), ChiffresTelephone(utilisateur.TelephoneFixe.Indicatif(), sensible, true));
  ADestination.Texte(QL_CHAMP_INFOS(TelFixe), ChiffresTelephone(utilisateur.TelephoneFixe.Numero(), sensible, false));
  ADestination.Texte(QL_CHAMP_INFOS(IndicatifTelPortable),
                     ChiffresTelephone(utilisateur.TelephonePortable.Indicatif(), sensible, true));
  ADestination.Texte(QL_CHAMP_INFOS(TelPortable), ChiffresTelephone(utilisateur.TelephonePortable.Numero(), sensible, false));
  ADestination.Booleen(QL_CHAMP_INFOS(AutorisationAccesConsoleHebergement), utilisateur.AutorisationAccesConsoleHebergement);
  ADestination.Fonctions("FonctionsUtilisateur", utilisateur.FonctionsUtilisateur);
  ADestination.Booleen(QL_CHAMP_INFOS(EstUtilisateurConnecte), ALecture.EstConnecte(numero));
  // A user without a hosting identifier has none to restore.
  const TypeIdSourceIdentifiant* source = nullptr;
  if (ALecture.Sources != nullptr) source = ALecture.Sources->Contenu(ALecture.Sources->ChercherNumero(numero, SI_BaseHeberge));
  ADestination.Texte(QL_CHAMP_INFOS(IdentifiantHebergement),
                     source != nullptr ? StringView(ALecture.Restaurer(source->Identifiant)) : StringView());
  ADestination.Booleen(QL_CHAMP_INFOS(EstDesactive), TXiUtilisateur::EstConnexionInterdite(utilisateur));
}

#undef QL_CHAMP_INFOS

TListeInfosUtilisateur TSWGestionUtilisateurs::GetInfosUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur) {
  TListeInfosUtilisateur liste;
  liste.reserve(AIdentsUtilisateur.size());
  TLectureInfos lecture(Base());
  for (const uint32_t ident : AIdentsUtilisateur) {
    auto infos = std::make_unique<TInfosUtilisateur>();
    TDestinationObjetInfos destination(*infos);
    LireInfos(ident, lecture, destination);
    liste.push_back(std::move(infos));
  }
  return liste;
}

void TSWGestionUtilisateurs::EcrireInfosUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur,
                                                     TEncodeurSoap& AEncodeur) {
  TLectureInfos lecture(Base());
  TEncodeurSoap::TEcritureDirecte ecriture(AEncodeur);
  TDestinationEcritureInfos destination(ecriture);
  ecriture.Ouvrir("return");
  for (size_t k = 0; k < AIdentsUtilisateur.size(); ++k) {
    // The users are looked up by groups ahead, their logins' keystreams
    // drawn together.
    if (k % kBlocsOffusquesEnsemble == 0)
      lecture.ChercherAvance(std::span(AIdentsUtilisateur).subspan(k));
    ecriture.Ouvrir("item");
    LireInfos(AIdentsUtilisateur[k], lecture, destination);
    ecriture.Fermer("item");
  }
  ecriture.Fermer("return");
}

TListeFonctionUtilisateur TSWGestionUtilisateurs::GetFonctionsUtilisateur(uint32_t AIdentUtilisateur) {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  return EnsembleFonctionsEnListe(
      utilisateurs.GetArticle(utilisateurs.ChercherNumeroParIdent(AIdentUtilisateur)).FonctionsUtilisateur);
}

TListeGroupesUtilisateurs TSWGestionUtilisateurs::GetListeGroupesUtilisateur() {
  const TXiGroupeUtilisateurs& groupes = *Base().GetTable<TXiGroupeUtilisateurs>();
  TListeGroupesUtilisateurs liste;
  for (const uint32_t numero : groupes.GetNumerosParNom()) {
    const TypeGroupeUtilisateurs* groupe = groupes.Contenu(numero);
    if (groupe == nullptr) continue;
    auto element = std::make_unique<TGroupeUtilisateurs>();
    element->Nom = groupe->Nom;
    element->EstAdmin = groupe->Autorisations == GA_Admin;
    liste.push_back(std::move(element));
  }
  return liste;
}

TListeIdentsUtilisateur TSWGestionUtilisateurs::GetListeUtilisateursDuGroupeEtServeurDonnees(
    const String& AGuidServeurDonnees, const String& AGroupeUtilisateur) {
  const uint32_t serveur = NumeroServeurDonnees(AGuidServeurDonnees);
  const uint32_t groupe = NumeroGroupe(AGroupeUtilisateur);
  if (serveur == 0 || groupe == 0) return {};
  return IdentsParNom(Base().GetTable<TXiAffectationUtilisateur>()->GetUtilisateursDuGroupeSurServeur(groupe, serveur));
}

TListeInfosGroupe TSWGestionUtilisateurs::InfosGroupes(
    std::span<const uint32_t> AGroupes,
    const std::function<TListeIdentsUtilisateur(const String& AGroupe)>& AUtilisateurs) const {
  const TXiGroupeUtilisateurs& groupes = *Base().GetTable<TXiGroupeUtilisateurs>();
  TListeInfosGroupe liste;
  for (const uint32_t numero : AGroupes) {
    const TypeGroupeUtilisateurs* groupe = groupes.Contenu(numero);
    if (groupe == nullptr) continue;
    TListeIdentsUtilisateur idents = AUtilisateurs(groupe->Nom);
    if (idents.empty()) continue;
    auto element = std::make_unique<TInfosGroupe>();
    element->Nom = groupe->Nom;
    element->ListeUtilisateurs = std::move(idents);
    liste.push_back(std::move(element));
  }
  return liste;
}

TListeInfosGroupe TSWGestionUtilisateurs::GetListeInfosGroupeDuServeurDonnees(const String& AGuidServeurDonnees) {
  return InfosGroupes(Base().GetTable<TXiGroupeUtilisateurs>()->GetNumerosParNom(), [&](const String& AGroupe) {
    return GetListeUtilisateursDuGroupeEtServeurDonnees(AGuidServeurDonnees, AGroupe);
  });
}

TListeIdentsUtilisateur TSWGestionUtilisateurs::GetListeUtilisateursAffectablesAuServeurDonneesEtGroupe(
    const String& AGuidServeurDonnees, const String& AGroupeUtilisateur) {
  TBaseXiUTI& base = Base();
  const TXiUtilisateur& utilisateurs = *base.GetTable<TXiUtilisateur>();
  const TXiGroupeUtilisateurs& groupes = *base.GetTable<TXiGroupeUtilisateurs>();
  const TXiAffectationUtilisateur& affectations = *base.GetTable<TXiAffectationUtilisateur>();
  const uint32_t serveur = NumeroServeurDonnees(AGuidServeurDonnees);
  const uint32_t groupe = NumeroGroupe(AGroupeUtilisateur);
  std::vector<uint32_t> affectables;
  for (const uint32_t numero : utilisateurs.GetNumerosArticles()) {
    const TypeUtilisateur* utilisateur = utilisateurs.Contenu(numero);
    if (utilisateur == nullptr) continue;
    // Read for every user: an unknown group fails here.
    const bool groupeAdmin = groupes.GetArticle(groupe).Autorisations == GA_Admin;
    const bool fonctionsAdmises = groupeAdmin ? utilisateur->FonctionsUtilisateur.Contient(FU_AdminBasePotentiel)
                                              : !TXiUtilisateur::EstSuperAdministrateur(*utilisateur);
    if (!fonctionsAdmises || utilisateurs.EstSPR(numero)) continue;
    const uint32_t groupeActuel = affectations.GetNumeroGroupe(numero, serveur);
    if (groupeActuel == 0 || groupeActuel == groupe) affectables.push_back(numero);
  }
  return IdentsParNom(affectables);
}

TListeModelesUtilisateurs TSWGestionUtilisateurs::GetListeModelesUtilisateur() {
  const TXiModeleServeurDonnees& modeles = *Base().GetTable<TXiModeleServeurDonnees>();
  TListeModelesUtilisateurs liste;
  for (const uint32_t numero : modeles.GetNumerosParNom())
    if (const TypeModeleServeurDonnees* modele = modeles.Contenu(numero))
      liste.push_back(modele->NomModeleServeurDonnees);
  return liste;
}

TListeIdentsUtilisateur TSWGestionUtilisateurs::GetIdentsUtilisateursDuModeleEtGroupe(const String& ANomModele,
                                                                                      const String& AGroupeUtilisateur) {
  const uint32_t modele = NumeroModele(ANomModele);
  const uint32_t groupe = NumeroGroupe(AGroupeUtilisateur);
  if (modele == 0 || groupe == 0) return {};
  return IdentsParNom(
      Base().GetTable<TXiModeleAffectationUtilisateur>()->GetUtilisateursDuGroupeDansModele(modele, groupe));
}

TListeInfosGroupe TSWGestionUtilisateurs::GetInfosGroupeDuModele(const String& ANomModele) {
  const uint32_t modele = NumeroModele(ANomModele);
  if (modele == 0) return {};
  return InfosGroupes(Base().GetTable<TXiModeleAffectationUtilisateur>()->GetGroupesDuModele(modele),
                      [&](const String& AGroupe) { return GetIdentsUtilisateursDuModeleEtGroupe(ANomModele, AGroupe); });
}

bool TSWGestionUtilisateurs::IlExisteAuMoinsUnSuperAdministrateurAvecMotDePasse() {
  return Utilisateurs().ExisteSuperAdministrateurValide(true);
}

std::vector<uint8_t> TSWGestionUtilisateurs::GetFluxBaseProfils() {
  TStream* flux = Composants().GestionNetBaseUtilisateurs ? Composants().GestionNetBaseUtilisateurs->GetFluxFichier() : nullptr;
  if (flux == nullptr) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_FichierNonOuvert));
  // The stream belongs to the file layer: its position is put back.
  const int64_t position = flux->GetPosition();
  std::vector<uint8_t> octets;
  try {
    flux->SetPosition(0);
    std::vector<uint8_t> tampon(static_cast<size_t>(kTailleTamponFluxBase));
    for (;;) {
      const int64_t lus = flux->Read(tampon.data(), kTailleTamponFluxBase);
      if (lus <= 0) break;
      octets.insert(octets.end(), tampon.begin(), tampon.begin() + lus);
    }
  } catch (...) {
    flux->SetPosition(position);
    throw;
  }
  flux->SetPosition(position);
  return octets;
}

// ---- Editing

uint32_t TSWGestionUtilisateurs::CreerUtilisateur(const String& AIDConnexion, const String& ANom,
                                                  const String& APrenom, const TListeFonctionUtilisateur& AFonctions) {
  // The length is checked before the functions are read.
  if (static_cast<int32_t>(AIDConnexion.size()) < kLongueurMinIDConnexionSW)
    throw Exception(Format(SWGestionUtilisateurs_RS_LoginTropCourt_D, kLongueurMinIDConnexionSW));
  const TypeLoginOffusque login(AIDConnexion);
  TypeFonctionsUtilisateur fonctions = ListeFonctionsEnEnsemble(AFonctions);
  if (fonctions.EstVide()) fonctions = TypeFonctionsUtilisateur{FU_UtilisateurBase};
  TBaseXiUTI& base = Base();
  uint32_t numero = 0;
  GetServiceUtilisateur(base)->Creer(String(), ANom, APrenom, login, fonctions, numero);
  return base.GetTable<TXiUtilisateur>()->GetIdent(numero);
}

void TSWGestionUtilisateurs::SupprimerUtilisateur(uint32_t AIdentUtilisateur) {
  GetServiceUtilisateur(Base())->Supprimer(NumeroUtilisateur(AIdentUtilisateur));
}

void TSWGestionUtilisateurs::SupprimerUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur) {
  const std::vector<uint32_t> numeros = NumerosUtilisateurs(AIdentsUtilisateur);
  SignalerEchecsTableau(GetServiceUtilisateur(Base())->SupprimerTableau(numeros), AIdentsUtilisateur, numeros);
}

void TSWGestionUtilisateurs::ModifierIDConnexion(uint32_t AIdentUtilisateur, const String& AIDConnexion) {
  TXiUtilisateur& utilisateurs = Utilisateurs();
  const uint32_t numero = utilisateurs.ChercherNumeroParIdent(AIdentUtilisateur);
  const TypeUtilisateur* utilisateur = utilisateurs.Contenu(numero);
  if (utilisateur == nullptr) return;
  const TypeLoginOffusque login(RognerEspaces(AIDConnexion));
  String message;
  if (!utilisateur->SecretAuthentification.ControlerNouveauLogin(login, message, false)) throw Exception(message);
  GetServiceUtilisateur(Base())->ModifierLogin(numero, login);
}

void TSWGestionUtilisateurs::ModifierNom(uint32_t AIdentUtilisateur, const String& ANom) {
  TXiUtilisateur& utilisateurs = Utilisateurs();
  const uint32_t numero = utilisateurs.ChercherNumeroParIdent(AIdentUtilisateur);
  const String nom = RognerEspaces(ANom);
  const TypeUtilisateur* utilisateur = utilisateurs.Contenu(numero);
  if (utilisateur == nullptr) return;
  const TypeSecretAuthentification& secret = utilisateur->SecretAuthentification;
  if (secret.EstUnMotDePasseInitial() && secret.VerifierMotDePasse(nom))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_NomEgalMotDePasse));
  GetServiceUtilisateur(Base())->ModifierNom(numero, nom);
}

void TSWGestionUtilisateurs::ModifierPrenom(uint32_t AIdentUtilisateur, const String& APrenom) {
  GetServiceUtilisateur(Base())->ModifierPrenom(NumeroUtilisateur(AIdentUtilisateur), APrenom);
}

void TSWGestionUtilisateurs::ModifierCivilite(uint32_t AIdentUtilisateur, const String& ACivilite) {
  GetServiceUtilisateur(Base())->ModifierCivilite(NumeroUtilisateur(AIdentUtilisateur), ACivilite);
}

void TSWGestionUtilisateurs::ModifierTableauAdminPotentiel(const TListeIdentsUtilisateur& AIdentsUtilisateur,
                                                           bool AAdminPotentiel) {
  const std::vector<uint32_t> numeros = NumerosUtilisateurs(AIdentsUtilisateur);
  const IPtr<IServiceUtilisateur> service = GetServiceUtilisateur(Base());
  // A user who can no longer administer loses the hosting console first,
  // while the user service still accepts the change.
  if (!AAdminPotentiel)
    for (const uint32_t numero : numeros) RetirerAccesConsoleHebergement(*service, numero);
  SignalerEchecsTableau(service->ModifierTableauAdminPotentiel(numeros, AAdminPotentiel), AIdentsUtilisateur, numeros);
}

void TSWGestionUtilisateurs::ModifierEmail(uint32_t AIdentUtilisateur, const String& AEmail) {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  GetServiceUtilisateur(Base())->ModifierEmail(utilisateurs.ChercherNumeroParIdent(AIdentUtilisateur),
                                               utilisateurs.ChiffrerChaineSensible(AEmail));
}

void TSWGestionUtilisateurs::ModifierIndicatifTelFixe(uint32_t AIdentUtilisateur, const String& AIndicatif) {
  GetServiceUtilisateur(Base())->ModifierIndicatifTelephoneFixe(NumeroUtilisateur(AIdentUtilisateur), AIndicatif);
}

void TSWGestionUtilisateurs::ModifierTelephoneFixe(uint32_t AIdentUtilisateur, const String& ATelephoneFixe) {
  GetServiceUtilisateur(Base())->ModifierNumeroTelephoneFixe(NumeroUtilisateur(AIdentUtilisateur), ATelephoneFixe);
}

void TSWGestionUtilisateurs::ModifierIndicatifTelPortable(uint32_t AIdentUtilisateur, const String& AIndicatif) {
  GetServiceUtilisateur(Base())->ModifierIndicatifTelephonePortable(NumeroUtilisateur(AIdentUtilisateur), AIndicatif);
}

void TSWGestionUtilisateurs::ModifierTelephonePortable(uint32_t AIdentUtilisateur, const String& ATelephonePortable) {
  GetServiceUtilisateur(Base())->ModifierNumeroTelephonePortable(NumeroUtilisateur(AIdentUtilisateur),
                                                                 ATelephonePortable);
}

void TSWGestionUtilisateurs::ModifierAutorisationAccesConsoleHebergement(uint32_t AIdentUtilisateur,
                                                                         bool AAutoriser) {
  GetServiceUtilisateur(Base())->ModifierAutorisationAccesConsoleHebergement(NumeroUtilisateur(AIdentUtilisateur),
                                                                             AAutoriser);
}

void TSWGestionUtilisateurs::GererDesactivation(uint32_t AIdentUtilisateur, bool ADesactive) {
  const uint32_t numero = NumeroUtilisateur(AIdentUtilisateur);
  if (numero == 0) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_UtilisateurInexistant));
  GetServiceUtilisateur(Base())->GererDesactivation(numero, ADesactive);
}

void TSWGestionUtilisateurs::RetirerAccesConsoleHebergement(IServiceUtilisateur& AService, uint32_t ANumero) const {
  const TypeUtilisateur* utilisateur = Utilisateurs().Contenu(ANumero);
  // Nothing to withdraw: the user service refuses the access change to a
  // user who is not a potential administrator, even to withdraw it.
  if (utilisateur != nullptr && !utilisateur->AutorisationAccesConsoleHebergement) return;
  AService.ModifierAutorisationAccesConsoleHebergement(ANumero, false);
}

void TSWGestionUtilisateurs::SetFonctionsUtilisateur(uint32_t AIdentUtilisateur,
                                                     const TListeFonctionUtilisateur& AFonctions) {
  const uint32_t numero = NumeroUtilisateur(AIdentUtilisateur);
  const TypeFonctionsUtilisateur fonctions = ListeFonctionsEnEnsemble(AFonctions);
  const IPtr<IServiceUtilisateur> service = GetServiceUtilisateur(Base());
  // A user who can no longer administer loses the hosting console: before
  // the functions change, while the user service still accepts the change.
  if (!fonctions.Contient(FU_AdminBasePotentiel) && !fonctions.Contient(FU_SuperAdministrateur))
    RetirerAccesConsoleHebergement(*service, numero);
  service->ModifierFonctions(numero, fonctions);
}

void TSWGestionUtilisateurs::AffecterUtilisateursAuServeurDonneesEtGroupe(
    const TListeIdentsUtilisateur& AIdentsUtilisateur, const String& AGuidServeurDonnees,
    const String& AGroupeUtilisateur) {
  GetServiceAffectationUtilisateur(Base())->AffecterTableauUtilisateursAuGroupe(
      NumeroServeurDonnees(AGuidServeurDonnees), EnsembleNumerosUtilisateurs(AIdentsUtilisateur),
      NumeroGroupe(AGroupeUtilisateur));
}

void TSWGestionUtilisateurs::SupprimerAffectationUtilisateursAuServeurDonneesEtGroupe(
    const TListeIdentsUtilisateur& AIdentsUtilisateurs, const String& AGuidServeurDonnees,
    const String& AGroupeUtilisateur) {
  GetServiceAffectationUtilisateur(Base())->RetirerTableauUtilisateursDuGroupe(
      NumeroServeurDonnees(AGuidServeurDonnees), EnsembleNumerosUtilisateurs(AIdentsUtilisateurs),
      NumeroGroupe(AGroupeUtilisateur));
}

void TSWGestionUtilisateurs::AppliquerModeleAuServeurDonnees(const String& AGUIDServeurDonnees,
                                                             const String& ANomModele) {
  TBaseXiUTI& base = Base();
  const uint32_t modele = NumeroModele(ANomModele);
  // Applying a model first withdraws every assignment of the server: a name
  // that designates no model is refused (the models table raises "Article
  // inexistant") rather than leaving the server without users.
  static_cast<void>(base.GetTable<TXiModeleServeurDonnees>()->GetArticle(modele));
  GetServiceServeurDonnees(base)->AppliquerUnModele(NumeroServeurDonnees(AGUIDServeurDonnees), modele);
}

void TSWGestionUtilisateurs::CreerModeleAPartirDuServeurDonnees(const String& AGUIDServeurDonnees,
                                                                const String& ANomModele) {
  try {
    uint32_t numero = 0;
    GetServiceModeleServeurDonnees(Base())->CreerDepuisServeurDonneesEtNom(NumeroServeurDonnees(AGUIDServeurDonnees),
                                                                           ANomModele, numero);
  } catch (const Exception&) {
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_ModeleExistant));
  }
}

void TSWGestionUtilisateurs::SupprimerModele(const String& ANomModele) {
  GetServiceModeleServeurDonnees(Base())->Supprimer(NumeroModele(ANomModele));
}

// ---- User-base file

void TSWGestionUtilisateurs::EcrireFichierProfils() {
  if (!Composants().GestionNetBaseUtilisateurs) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_FichierNonOuvert));
  // A failed save is journalled by the file layer.
  static_cast<void>(Composants().GestionNetBaseUtilisateurs->Enregistrer());
}

String TSWGestionUtilisateurs::CheminImportAutorise(const String& AFichierProfil) const {
  return CheminImportProfilsAutorise(
      AFichierProfil, FDossierImport,
      Composants().GestionNetBaseUtilisateurs ? Composants().GestionNetBaseUtilisateurs->GetCheminFichier() : String());
}

void TSWGestionUtilisateurs::RemplacerFichierProfils(const String& AFichierProfil) {
  if (!Composants().GestionNetBaseUtilisateurs) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_FichierNonOuvert));
  const String chemin = CheminImportAutorise(AFichierProfil);
  if (!Composants().GestionNetBaseUtilisateurs->RemplacerFichier(chemin))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_EchecRemplacement));
}

// ---- Mails

String TSWGestionUtilisateurs::NumeroHeberge() const {
  return LireNumeroHeberge(Composants().ListePersistanceParametresApplicatif.Get());
}

String TSWGestionUtilisateurs::EnvoyerMailUtilisateurs(const TListeIdentsUtilisateur& AIdentsUtilisateur,
                                                       bool AEnvoiMDP) {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  std::vector<uint32_t> destinataires;
  destinataires.reserve(AIdentsUtilisateur.size());
  // Every user is checked before anything is sent.
  for (const uint32_t ident : AIdentsUtilisateur) {
    const uint32_t numero = utilisateurs.ChercherNumeroParIdent(ident);
    const TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
    if (AEnvoiMDP) {
      if (utilisateur.AutorisationAccesConsoleHebergement &&
          !utilisateur.SecretAuthentification.EstUnMotDePasseTemporaire())
        throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_MotDePasseNonTemporaire));
    } else if (!utilisateur.AutorisationAccesConsoleHebergement) {
      throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_SansAccesConsole));
    }
    destinataires.push_back(numero);
  }
  if (AEnvoiMDP)
    return TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsConnexion(utilisateurs, destinataires, Composants().GestionEnvoiMail.Get());
  const String numeroHeberge = NumeroHeberge();
  if (numeroHeberge.empty()) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_SansNumeroHeberge));
  return TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsAccesConsole(utilisateurs, destinataires, numeroHeberge,
                                                                  Composants().GestionEnvoiMail.Get());
}

// ---- Operations built with the password, login and hosting-base services

void TSWGestionUtilisateurs::ForcerChangementMotPasseTableau(const TListeIdentsUtilisateur& AIdentsUtilisateur) {
  const std::vector<uint32_t> numeros = NumerosUtilisateurs(AIdentsUtilisateur);
  SignalerEchecsTableau(GetServiceUtilisateur(Base())->ForcerChangementMotPasseTableau(numeros, 0), AIdentsUtilisateur,
                        numeros);
}

uint32_t TSWGestionUtilisateurs::GetIdentUtilisateurFromIdentifiantBaseHebergement(const String& AIdentifiant) {
  TBaseXiUTI& base = Base();
  const uint32_t numero =
      base.GetTable<TXiIdSourceIdentifiant>()->GetNumeroUtilisateur(SI_BaseHeberge, TypeLoginOffusque(AIdentifiant));
  return numero == 0 ? 0 : base.GetTable<TXiUtilisateur>()->GetIdent(numero);
}

bool TSWGestionUtilisateurs::NecessiteCreationPremierSuperAdministrateur() {
  return !Utilisateurs().ExisteSuperAdministrateurValide(true);
}

}  // namespace ql
