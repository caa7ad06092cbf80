/*
 * Merges a user base received as bytes into the current one. TBaseImportee opens the bytes as a
 * temporary base, and TImport copies from it, one kind of record after another, inside a single
 * transaction. Numbers differ between the two bases, so the steps leave old-to-new pairs in a
 * translator that later steps read: groups and users must come before assignments, and models
 * before model assignments. A record without a pair silently takes its assignments with it. The
 * caller's counters are filled only after the transaction.
 */
#include "controller/servicesuti/utilisateurs/ServiceImportBaseUtilisateurs.h"

#include <exception>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/serveurs/ServiceModeleServeurDonnees.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "controller/servicesuti/utilisateurs/TranslateurCle.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/netbase/NetBase.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/systeme/QLFile.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// Files written before this version name their users' first names apart.
const TypeVersion kVersionIdentificationPrenoms = TypeVersion::Create({4, 0, 1});

// The imported base: the bytes written to a private temporary file, read by
// a temporary pair of the process's user-base manager; closed, dropped and
// the file deleted at the end, also on failure. Its users' logins and names
// are keyed in the current base's sort-key entries, where the merge finds
// them again.
class TBaseImportee {
 public:
  TBaseImportee(const std::vector<uint8_t>& AOctets, const TBaseXiUTI& ACourante) {
    const IPtr<IGestionNetBaseUtilisateurs> gestion =
        TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionNetBaseUtilisateurs>(false);
    FNetBase = gestion->CreerBaseTemporaire();
    // Done before the file is read, so the records it brings are keyed with the shared entries
    // from the start.
    Base().GetTable<TXiUtilisateur>()->PartagerClesTri(*ACourante.GetTable<TXiUtilisateur>());
    // A plain pointer that owns nothing: it must not be used once FNetBase is released, which is
    // why Liberer closes through it first and resets it before FNetBase.
    FFichier = dynamic_cast<TFichierNetBase*>(FNetBase->GetFichier().Get());
    if (FFichier == nullptr) throw EExceptionLectureStream(Creer<TErreur>(u"Erreur lecture base"));
    FChemin = TFile::CreerFichierTemporaire(
        u"", ChargerChaineRessource(ServiceImportBaseUtilisateurs_RS_PrefixeFichier), u".profils");
    // A constructor that throws never reaches its own destructor, so the catch below has to close
    // the base and delete the file itself.
    try {
      {
        // The enclosing block ends the stream's life before the same path is opened again in
        // exclusive mode; a stream still open would stand in its way.
        TFileStream flux(FChemin, fmOpenWrite);
        // An empty list of bytes leaves an empty file, and it is then up to the read below to
        // accept or refuse it.
        if (!AOctets.empty()) flux.WriteBuffer(AOctets.data(), static_cast<int64_t>(AOctets.size()));
      }
      const IPtr<IResultat> erreurs =
          LireBaseDepuisFichiers(*FNetBase, *FFichier, FChemin, {GOF_LectureEcritureExclusive}, false);
      // The read can report an error through its result as well as by raising; both end in the
      // catch, and a result that is no error lets the import go on.
      if (erreurs && erreurs->EstErreur()) throw EExceptionLectureStream(erreurs);
    } catch (...) {
      Liberer();
      throw;
    }
  }
  ~TBaseImportee() { Liberer(); }
  TBaseImportee(const TBaseImportee&) = delete;
  TBaseImportee& operator=(const TBaseImportee&) = delete;

  // The cast is not checked at run time: it relies on the user-base manager creating bases of this
  // class.
  TBaseXiUTI& Base() const { return static_cast<TBaseXiUTI&>(*FNetBase->GetBase()); }
  TNetBase& NetBase() const { return *FNetBase; }

 private:
  // Runs from the constructor's catch and from the destructor. An exception leaving a noexcept
  // function ends the process, hence a catch around each step. The file and the base are closed
  // before the deletions, since an open file may refuse to be deleted. The members are reset at
  // the end, so a second call finds nothing left to do.
  void Liberer() noexcept {
    try {
      if (FFichier != nullptr) FFichier->FermerFichier();
      if (FNetBase) FNetBase->FermerBase();
    } catch (...) {
      // A temporary base that does not close goes all the same.
    }
    for (const String& chemin : {FChemin, FChemin + TFichierReseau::kSuffixeVerrou}) {
      // When no temporary file was made, FChemin is empty and the two candidates are an empty path
      // and the bare suffix. Both are skipped, so no unrelated file bearing only the suffix as its
      // name is touched.
      if (chemin.empty() || chemin == TFichierReseau::kSuffixeVerrou) continue;
      // Each deletion has its own try, so a failure on the base file does not keep the lock file
      // from being deleted.
      try {
        platform::SupprimerFichier(StringVersUtf8(chemin));
      } catch (...) {
        // A temporary file left behind holds nothing the base needs.
      }
    }
    FChemin.clear();
    FFichier = nullptr;
    FNetBase = nullptr;
  }

  IPtr<TNetBase> FNetBase;
  TFichierNetBase* FFichier = nullptr;
  String FChemin;
};

// For the time of a scope, the session holds ADroit under AIdentifiant in
// place of what it held there; put back at the end, also on failure.
class TDroitTemporaireSession {
 public:
  TDroitTemporaireSession(IPtr<ISessionUtilisateur> ASession, const TGUID& AIdentifiant, const IPtr<IInterface>& ADroit)
      : FSession(std::move(ASession)), FIdentifiant(AIdentifiant) {
    // Without a session nothing is installed, and the destructor makes the same test, so the
    // object then has no effect.
    if (!FSession) return;
    TDictionnaireExtensions& extensions = FSession->GetExtensions();
    // Fetched before the removal below, and held by FAncien so that it outlives its place in the
    // dictionary. The answer is dropped because the destructor looks at FAncien itself.
    static_cast<void>(extensions.TryGetNonType(FIdentifiant, FAncien));
    if (extensions.Connait(FIdentifiant)) extensions.SupprimerExtension(FIdentifiant);
    extensions.AjouterExtension(FIdentifiant, ADroit);
  }
  // Takes the temporary right out before putting the former one back; with a null FAncien the
  // identifier is simply left without an extension. The catch is needed because an exception
  // leaving a destructor ends the process.
  ~TDroitTemporaireSession() {
    if (!FSession) return;
    try {
      TDictionnaireExtensions& extensions = FSession->GetExtensions();
      if (extensions.Connait(FIdentifiant)) extensions.SupprimerExtension(FIdentifiant);
      if (FAncien) extensions.AjouterExtension(FIdentifiant, FAncien);
    } catch (...) {
      // The session keeps what it holds: the right object goes with it.
    }
  }
  TDroitTemporaireSession(const TDroitTemporaireSession&) = delete;
  TDroitTemporaireSession& operator=(const TDroitTemporaireSession&) = delete;

 private:
  IPtr<ISessionUtilisateur> FSession;
  TGUID FIdentifiant;
  IPtr<IInterface> FAncien;
};

// Runs AEtape; a failure of its own is swallowed (the record is skipped).
template <class F>
bool SansEchec(F&& AEtape) {
  // Only std::exception and the classes derived from it are absorbed; anything else thrown goes on
  // up to the caller.
  try {
    AEtape();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// One call: both bases, the translator, the options and what was done.
class TServiceImportBaseUtilisateurs::TImport {
 public:
  // Keeps references to the service and to both bases, so it must not outlive them. The translator
  // is new for each object: pairs from one import never serve another.
  TImport(TServiceImportBaseUtilisateurs& AService, TBaseXiUTI& AImportee, TypeGenresClientMetier AGenres,
          TypeOptionsRecuperation AOptions)
      : FService(AService),
        FCourante(*AService.GetBaseUTI()),
        FImportee(AImportee),
        FGenres(AGenres),
        FOptions(AOptions),
        FTranslateur(CreerPossede<TTranslateurCle>()) {}

  bool Option(TypeOptionRecuperation AOption) const { return FOptions.Contient(AOption); }
  TTranslateurCle& Translateur() const { return *FTranslateur; }
  // The imported base's data-servers counter: its own data server when it
  // serves a single one.
  uint32_t CompteurServeursImporte() const { return FImportee.GetTable<TXiServeurDonnees>()->GetCompteurInterne(); }

  void ImporterGroupes(uint32_t& ACrees, uint32_t& AModifies);
  void ImporterUtilisateurs(uint32_t& ACrees, uint32_t& AModifies);
  void ImporterSourcesConnexion();
  void ImporterAffectations();
  void ImporterModeles();
  void ImporterModelesAffectations();
  void ImporterFamilles();
  void ImporterPolitiques();

 private:
  template <class TTable>
  TTable& Courante() const {
    return *FCourante.GetTable<TTable>();
  }
  template <class TTable>
  TTable& Importee() const {
    return *FImportee.GetTable<TTable>();
  }
  // Works on the number in place, so callers pass a local copy and go on only when the answer is
  // true.
  template <class TTable>
  bool Traduire(uint32_t& ANumero) const {
    return FTranslateur->Traduire(TTable::ClassInfo(), ANumero);
  }
  // The table's class is part of the pair, so group 5 and user 5 translate independently.
  template <class TTable>
  void Ajouter(uint32_t AAncien, uint32_t ANouveau) const {
    FTranslateur->Ajouter(TTable::ClassInfo(), AAncien, ANouveau);
  }
  // For each record of the imported table ATable whose container (its field
  // AConteneur, translated as a number of TTableConteneur), group and user
  // all translate: AAppliquer(container, group, user), in table order.
  template <class TTableConteneur, class TTable, class TArticle, class F>
  void PourChaqueAffectationTraduite(const TTable& ATable, uint32_t TArticle::*AConteneur, F&& AAppliquer) const {
    for (const uint32_t numero : ATable.GetNumerosArticles()) {
      const TArticle affectation = ATable.GetArticle(numero);
      uint32_t conteneur = affectation.*AConteneur;
      uint32_t groupe = affectation.NumeroGroupeUtilisateurs;
      uint32_t utilisateur = affectation.NumeroUtilisateur;
      // One missing pair is enough to drop the record: the assignments of a refused group, or of a
      // user who was not brought over, disappear here without an error.
      if (Traduire<TTableConteneur>(conteneur) && Traduire<TXiGroupeUtilisateurs>(groupe) &&
          Traduire<TXiUtilisateur>(utilisateur))
        AAppliquer(conteneur, groupe, utilisateur);
    }
  }
  // Runs AEtapes in a sub-transaction: a failure rolls it back and is
  // swallowed. Whether they succeeded.
  template <class F>
  bool EnSousTransaction(F&& AEtapes) {
    // The order of nesting matters. The exception must leave ExecuterEnTransaction, which rolls
    // back, before SansEchec absorbs it; swallowed inside the transaction, it would let half-done
    // writes be kept.
    return SansEchec([&] { FService.ExecuterEnTransaction(AEtapes); });
  }

  // 0 means that the user has no group, and is not a refusal. ImporterUtilisateurs has its own
  // test for such users, made only when one would be created.
  bool GroupeRefuse(uint32_t ANumero) const { return ANumero != 0 && FGroupesRefuses.contains(ANumero); }
  // Whether one of the users the imported group holds has a login here.
  bool MembreConnu(uint32_t AGroupeImporte) const;
  // The imported user AUtilisateur written over the current user ANumero:
  // its enciphered fields converted, the current user's place kept; with
  // AGarderCompte the current secret, two-factor settings and functions
  // kept too. Never a super administrator.
  void EcrireUtilisateur(TypeUtilisateur AUtilisateur, uint32_t ANumero, bool AGarderCompte);
  // AUtilisateur's enciphered fields converted from the imported base's
  // keys to the current base's; its two-factor settings too unless
  // AGarderCompte (the current account's are taken instead).
  void ConvertirChiffrements(TypeUtilisateur& AUtilisateur, bool AGarderCompte);
  // A model of that name, found or created as the options say; 0 when
  // neither.
  uint32_t ModeleNomme(const String& ANom);
  void AppliquerModeleAffectation(uint32_t AModele, uint32_t AGroupe, uint32_t AUtilisateur);
  void TraduireSousFamilles(uint32_t AFamilleImportee, uint32_t AFamilleCourante);

  TServiceImportBaseUtilisateurs& FService;
  TBaseXiUTI& FCourante;
  TBaseXiUTI& FImportee;
  TypeGenresClientMetier FGenres;
  TypeOptionsRecuperation FOptions;
  TObjetPossede<TTranslateurCle> FTranslateur;
  // These three sets hold numbers of the imported base, so they are searched before any
  // translation. The sizes of the last two become the user counters.
  std::unordered_set<uint32_t> FGroupesRefuses;
  std::unordered_set<uint32_t> FUtilisateursCrees;
  std::unordered_set<uint32_t> FUtilisateursModifies;
};

// ---- Groups

bool TServiceImportBaseUtilisateurs::TImport::MembreConnu(uint32_t AGroupeImporte) const {
  // Goes from the group's assignments to their users and looks each login up in the current base,
  // stopping at the first one known. Assignments or users without a record are passed over, and a
  // group without members gives false.
  const auto& affectations = Importee<TXiAffectationUtilisateur>();
  const auto& utilisateurs = Importee<TXiUtilisateur>();
  for (const uint32_t numero : affectations.GetNumerosParGroupe(AGroupeImporte)) {
    const TypeAffectationUtilisateur* affectation = affectations.Contenu(numero);
    if (affectation == nullptr) continue;
    const TypeUtilisateur* utilisateur = utilisateurs.Contenu(affectation->NumeroUtilisateur);
    if (utilisateur != nullptr &&
        Courante<TXiUtilisateur>().ChercherNumeroParLogin(utilisateur->SecretAuthentification.Login) != 0)
      return true;
  }
  return false;
}

// Narrows each group to the supported client kinds, finds its counterpart, then updates or creates
// it. Found and created groups get a pair. A group left out because creation is not wanted gets
// none, but does not join the refused groups either, so it does not exclude its users by itself.
void TServiceImportBaseUtilisateurs::TImport::ImporterGroupes(uint32_t& ACrees, uint32_t& AModifies) {
  auto& groupes = Courante<TXiGroupeUtilisateurs>();
  const auto& importes = Importee<TXiGroupeUtilisateurs>();
  for (const uint32_t numero : importes.GetNumerosArticles()) {
    TypeGroupeUtilisateurs groupe = importes.GetArticle(numero);
    TypeConnexionAutoriseeGenreClientMetier supportes{};
    bool aucun = true;
    for (const TypeGenreClientMetier genre : {GCM_ZTB, GCM_VIESCOLAIRE}) {
      // With AGenres holding only GCM_ZTB, a group admitting both kinds keeps GCM_ZTB alone, and a
      // group admitting only GCM_VIESCOLAIRE is left with nothing and refused below.
      supportes[genre] = groupe.ConnexionAutorisee[genre] && FGenres.Contient(genre);
      if (supportes[genre]) aucun = false;
    }
    if (aucun) {
      // Remembered for ImporterUtilisateurs, which leaves out the users of refused groups unless
      // orphans are wanted.
      FGroupesRefuses.insert(numero);
      continue;
    }
    uint32_t trouve = 0;
    // A creation origin matches a group even when its name differs between the bases.
    // OCGU_Utilisateur is not searched this way; such groups are matched by name, as are those
    // whose origin finds nothing.
    if (groupe.OrigineCreation != OCGU_Utilisateur)
      trouve = groupes.ChercherNumeroParOrigineCreation(groupe.OrigineCreation);
    if (trouve == 0) trouve = groupes.ChercherNumeroParNom(groupe.Nom);
    // A GA_Admin group keeps the connections written in the file, though it is refused above like
    // any other when no supported kind remains.
    if (groupe.Autorisations != GA_Admin) groupe.ConnexionAutorisee = supportes;

    if (trouve != 0) {
      // Paired even when no update is wanted, and before one is tried, so that assignments can
      // still land in the existing group whether or not its record is rewritten.
      Ajouter<TXiGroupeUtilisateurs>(numero, trouve);
      if (!Option(OR_MettreAJour)) continue;
      const bool ecrit = EnSousTransaction([&] {
        TypeGroupeUtilisateurs courant = groupes.GetArticle(trouve);
        // Of the imported administrators group only the automatic disconnection settings are
        // taken; its name, rights and allowed connections stay those of the current base.
        if (groupes.EstGroupeAdministrateurs(trouve)) {
          courant.DeconnexionAuto = groupe.DeconnexionAuto;
          courant.DelaiDeconnexion = groupe.DelaiDeconnexion;
          groupes.ModifierArticle(trouve, courant);
        } else {
          // The imported record is written whole over the current one, so it must carry the
          // current group's own number.
          groupe.Ident = courant.Ident;
          // A group the system made for a fixed role keeps its name.
          if (courant.OrigineCreation != OCGU_Utilisateur || groupes.EstNumeroProtege(trouve)) groupe.Nom = courant.Nom;
          groupes.ModifierArticle(trouve, groupe);
        }
      });
      // Signalled and counted only once the sub-transaction has succeeded.
      if (ecrit) {
        FService.SignalerBesoinSynchro(GOSBP_GroupeUtilisateur);
        ++AModifies;
      }
    } else if (Option(OR_Creer) || MembreConnu(numero)) {
      // Reached without OR_Creer too, when a member's login is already known here, so that this
      // member's group is not lost.
      uint32_t cree = 0;
      // The service creates the group from its main fields, then the whole imported record is
      // written over it to bring the others, such as the disconnection delay. Both writes share
      // one sub-transaction, so a failure of the second also takes back the creation.
      const bool fait = EnSousTransaction([&] {
        GetServiceGroupeUtilisateurs(FCourante)->Creer(groupe.Autorisations, groupe.Nom, groupe.ConnexionAutorisee,
                                                       groupe.Droits, cree);
        groupe.Ident = groupes.GetArticle(cree).Ident;
        groupes.ModifierArticle(cree, groupe);
      });
      if (fait) {
        // Paired only after success: the translator is not rolled back with the transaction, and a
        // number recorded earlier could point to a group that no longer exists.
        Ajouter<TXiGroupeUtilisateurs>(numero, cree);
        ++ACrees;
      } else {
        FGroupesRefuses.insert(numero);
      }
    }
  }
}

// ---- Users

void TServiceImportBaseUtilisateurs::TImport::ConvertirChiffrements(TypeUtilisateur& AUtilisateur,
                                                                    bool AGarderCompte) {
  // Addresses and postal code use the ciphers of normal sensitivity; e-mail, telephones and
  // two-factor settings use the sensitive ones. The record is changed in place and must still be
  // under the imported base's keys: a second call would read text already converted with the wrong
  // key.
  IFournisseurChiffreurs& source = Importee<TXiUtilisateur>().GetFournisseurChiffreurs();
  IFournisseurChiffreurs& cible = Courante<TXiUtilisateur>().GetFournisseurChiffreurs();
  const IPtr<IChiffreur> normalSource = ChiffreurDeSensibilite(source, SD_Normale, false);
  const IPtr<IChiffreur> normalCible = ChiffreurDeSensibilite(cible, SD_Normale, false);
  const IPtr<IChiffreur> sensibleSource = ChiffreurDeSensibilite(source, SD_Sensible, false);
  const IPtr<IChiffreur> sensibleCible = ChiffreurDeSensibilite(cible, SD_Sensible, false);

  for (TypeChaineChiffree* champ : {&AUtilisateur.Adresse1, &AUtilisateur.Adresse2, &AUtilisateur.Adresse3,
                                    &AUtilisateur.Adresse4, &AUtilisateur.CodePostal})
    champ->ModifierChiffrement(*normalSource, *normalCible);
  AUtilisateur.Email.ModifierChiffrement(*sensibleSource, *sensibleCible);
  for (TypeTelephoneChiffre* telephone : {&AUtilisateur.TelephoneFixe, &AUtilisateur.TelephonePortable}) {
    // The two parts are converted on local copies, from which the telephone is then built again as
    // a whole.
    TypeChaineChiffreeSensible indicatif = telephone->Indicatif();
    TypeChaineChiffreeSensible numero = telephone->Numero();
    indicatif.ModifierChiffrement(*sensibleSource, *sensibleCible);
    numero.ModifierChiffrement(*sensibleSource, *sensibleCible);
    *telephone = TypeTelephoneChiffre(std::move(indicatif), std::move(numero));
  }
  // Left alone when the account is kept, because EcrireUtilisateur then puts the current settings
  // in their place, and those are already under the current keys.
  if (!AGarderCompte) AUtilisateur.GestionDoubleAuthentification.ModifierChiffrement(*sensibleSource, *sensibleCible);
}

void TServiceImportBaseUtilisateurs::TImport::EcrireUtilisateur(TypeUtilisateur AUtilisateur, uint32_t ANumero,
                                                                bool AGarderCompte) {
  auto& utilisateurs = Courante<TXiUtilisateur>();
  // Read before the write, to carry over what must survive it. AUtilisateur is a copy, so the
  // caller's record stays under the imported keys.
  const TypeUtilisateur courant = utilisateurs.GetArticle(ANumero);
  AUtilisateur.Ident = courant.Ident;
  ConvertirChiffrements(AUtilisateur, AGarderCompte);
  if (AGarderCompte) {
    AUtilisateur.SecretAuthentification = courant.SecretAuthentification;
    AUtilisateur.GestionDoubleAuthentification = courant.GestionDoubleAuthentification;
    AUtilisateur.FonctionsUtilisateur = courant.FonctionsUtilisateur;
  }
  // Placed after the choice of functions, so it applies whichever base they come from. It demotes
  // nobody here, since ImporterUtilisateurs passes over current super administrators before it
  // calls this method.
  AUtilisateur.FonctionsUtilisateur.Exclure(FU_SuperAdministrateur);
  AUtilisateur.NumeroVille = courant.NumeroVille;
  AUtilisateur.NumeroRegion = courant.NumeroRegion;
  AUtilisateur.NumeroPays = courant.NumeroPays;
  utilisateurs.ModifierArticle(ANumero, AUtilisateur);
}

// Looks for each user by login, then by name and first name, and creates one only when both
// searches fail. A login match is written with OR_MettreAJour, a namesake with OR_Creer. A
// namesake gets a pair but counts neither as created nor as modified.
void TServiceImportBaseUtilisateurs::TImport::ImporterUtilisateurs(uint32_t& ACrees, uint32_t& AModifies) {
  auto& utilisateurs = Courante<TXiUtilisateur>();
  const auto& importes = Importee<TXiUtilisateur>();
  const auto& affectations = Importee<TXiAffectationUtilisateur>();
  const bool orphelins = Option(OR_UtilisateurOrphelin);
  const bool monoServeur = Importee<TXiServeurDonnees>().ModeMonoServeur();
  const uint32_t serveur = CompteurServeursImporte();
  // Without orphans, a base serving several data servers brings no user.
  if (!orphelins && !monoServeur) return;
  for (const uint32_t numero : importes.GetNumerosArticles()) {
    // Stands before the search by login, so a user of a refused group is not updated either.
    if (!orphelins && GroupeRefuse(affectations.GetNumeroGroupe(numero, serveur))) continue;
    const TypeUtilisateur utilisateur = importes.GetArticle(numero);
    const uint32_t parLogin = utilisateurs.ChercherNumeroParLogin(utilisateur.SecretAuthentification.Login);
    if (parLogin != 0) {
      // A user passed over here gets no pair, so his assignments are not imported either: without
      // OR_MettreAJour, users already known by login stay entirely as they are.
      if (!Option(OR_MettreAJour) || utilisateurs.EstSuperAdministrateurParNumero(parLogin)) continue;
      if (EnSousTransaction([&] { EcrireUtilisateur(utilisateur, parLogin, true); })) {
        Ajouter<TXiUtilisateur>(numero, parLogin);
        FService.SignalerBesoinSynchro(GOSBP_Utilisateur);
        FUtilisateursModifies.insert(numero);
      }
      continue;
    }
    if (!Option(OR_Creer)) continue;
    // Without orphans, only a user assigned to the imported base's data server is created. This
    // test comes after the login branch, so an unassigned user whose login is known can still be
    // updated.
    if (!orphelins && affectations.ChercherNumero(serveur, numero) == 0) continue;
    // The login is unknown here but the person may not be: a namesake takes the imported details
    // and keeps his own account, login included.
    const uint32_t homonyme = utilisateurs.ChercherNumeroParNomPrenom(utilisateur.Nom, utilisateur.Prenom);
    if (homonyme != 0 && utilisateurs.EstSuperAdministrateurParNumero(homonyme)) continue;
    uint32_t courant = homonyme;
    // The lambda fills courant by reference, and the number is used afterwards only when the
    // sub-transaction succeeded.
    const bool fait = EnSousTransaction([&] {
      if (courant == 0) {
        // The record carries its secret, which it keeps: created with it
        // where the user service can, in one write of the record as the
        // import leaves it (fields converted, never a super administrator,
        // no Ident nor place yet: the imported base's numbers mean nothing
        // here), rather than created with an initial password generated
        // only to be replaced, then written again.
        const IPtr<IServiceUtilisateur> service = GetServiceUtilisateur(FCourante);
        if (const auto avecSecret = Interroger<IServiceUtilisateurCreationAvecSecret>(service)) {
          TypeUtilisateur contenu = utilisateur;
          ConvertirChiffrements(contenu, false);
          contenu.FonctionsUtilisateur.Exclure(FU_SuperAdministrateur);
          contenu.Ident = 0;
          contenu.NumeroVille = 0;
          contenu.NumeroRegion = 0;
          contenu.NumeroPays = 0;
          avecSecret->CreerAvecContenu(contenu, courant);
          // Leaves the lambda only. The record is already complete, so it must not reach
          // EcrireUtilisateur, which would write it a second time.
          return;
        }
        // The fallback when the service cannot take a secret: a plain creation, after which
        // EcrireUtilisateur writes the imported record over it. homonyme is 0 in that case, so the
        // imported secret replaces the one made at creation.
        TypeFonctionsUtilisateur fonctions = utilisateur.FonctionsUtilisateur;
        fonctions.Exclure(FU_SuperAdministrateur);
        service->Creer(utilisateur.Civilite, utilisateur.Nom, utilisateur.Prenom,
                       utilisateur.SecretAuthentification.Login, fonctions, courant);
      }
      EcrireUtilisateur(utilisateur, courant, homonyme != 0);
    });
    if (!fait) continue;
    Ajouter<TXiUtilisateur>(numero, courant);
    FService.SignalerBesoinSynchro(GOSBP_Utilisateur);
    // Namesakes stay out of this set, so ImporterSourcesConnexion brings them no known
    // connections.
    if (homonyme == 0) FUtilisateursCrees.insert(numero);
  }
  // The early return at the top leaves both counters as received, which is zero when Importer
  // calls.
  ACrees = static_cast<uint32_t>(FUtilisateursCrees.size());
  AModifies = static_cast<uint32_t>(FUtilisateursModifies.size());
}

void TServiceImportBaseUtilisateurs::TImport::ImporterSourcesConnexion() {
  if (!Option(OR_Creer) || FUtilisateursCrees.empty()) return;
  // During the calls below the session answers with the import's own security right instead of the
  // caller's. The object must keep a name: an unnamed temporary would be destroyed at the end of
  // this statement and the right taken away before the loop.
  const TDroitTemporaireSession droit(FService.GetSessionCourante(), IDroitGestionSecuriteUTI::IID,
                                      Creer<TDroitGestionSecuriteUTImportBaseUTI>());
  const auto& sources = Importee<TXiSourceConnexionConnue>();
  IFournisseurChiffreurs& fournisseurSource = sources.GetFournisseurChiffreurs();
  IFournisseurChiffreurs& fournisseurCible = Courante<TXiSourceConnexionConnue>().GetFournisseurChiffreurs();
  const IPtr<IChiffreur> chiffreurSource = ChiffreurDeSensibilite(fournisseurSource, SD_Normale, false);
  const IPtr<IChiffreur> chiffreurCible = ChiffreurDeSensibilite(fournisseurCible, SD_Normale, false);
  const IPtr<IServiceGestionDoubleAuthentification> service = GetServiceGestionDoubleAuthentification(FCourante);
  for (const uint32_t numero : sources.GetNumerosArticles()) {
    TypeSourceConnexionConnue source = sources.GetArticle(numero);
    // Tested before the translation, because the set holds numbers of the imported base.
    if (!FUtilisateursCrees.contains(source.NumeroUtilisateur)) continue;
    uint32_t utilisateur = source.NumeroUtilisateur;
    if (!Traduire<TXiUtilisateur>(utilisateur)) continue;
    for (TypeChaineChiffree* champ : {&source.LibelleSysteme, &source.LibelleSaisi, &source.IdentifiantSysteme})
      champ->ModifierChiffrement(*chiffreurSource, *chiffreurCible);
    // Nothing absorbs a failure here, unlike for users and groups: an exception goes up and ends
    // the whole import.
    service->CreerSourceConnexionConnue(utilisateur, source.Genre, source.LibelleSysteme, source.LibelleSaisi,
                                        source.IdentifiantSysteme);
  }
}

// ---- Assignments, models

void TServiceImportBaseUtilisateurs::TImport::ImporterAffectations() {
  const auto& affectations = Courante<TXiAffectationUtilisateur>();
  const IPtr<IServiceAffectationUtilisateur> service = GetServiceAffectationUtilisateur(FCourante);
  // Relies on the pair of data servers that Importer records beforehand. It is the only one on
  // this path, so assignments to any other data server do not translate and are passed over.
  PourChaqueAffectationTraduite<TXiServeurDonnees>(
      Importee<TXiAffectationUtilisateur>(), &TypeAffectationUtilisateur::NumeroServeurDonnees,
      [&](uint32_t AServeur, uint32_t AGroupe, uint32_t AUtilisateur) {
        TypeAffectationUtilisateur courante;
        const bool existe = affectations.ChercherAffectation(AUtilisateur, AServeur, courante) != 0;
        // A user already in group 3 is left alone when the imported group translates to 3, and
        // moved when it translates to 5, provided OR_MettreAJour is given. Without an assignment
        // here, OR_Creer decides.
        const bool appliquer =
            existe ? Option(OR_MettreAJour) && courante.NumeroGroupeUtilisateurs != AGroupe : Option(OR_Creer);
        if (!appliquer) return;
        uint32_t faite = 0;
        static_cast<void>(
            SansEchec([&] { service->AffecterUtilisateurAuGroupe(AServeur, AUtilisateur, AGroupe, faite); }));
      });
}

uint32_t TServiceImportBaseUtilisateurs::TImport::ModeleNomme(const String& ANom) {
  const uint32_t trouve = Courante<TXiModeleServeurDonnees>().ChercherNumeroParNom(ANom);
  // A model that exists while updates are not wanted gives 0, so it gets no pair and its imported
  // assignments are dropped.
  if (trouve != 0) return Option(OR_MettreAJour) ? trouve : 0;
  if (!Option(OR_Creer)) return 0;
  uint32_t cree = 0;
  GetServiceModeleServeurDonnees(FCourante)->Creer(ANom, cree);
  return cree;
}

void TServiceImportBaseUtilisateurs::TImport::ImporterModeles() {
  const auto& modeles = Importee<TXiModeleServeurDonnees>();
  for (const uint32_t numero : modeles.GetNumerosArticles()) {
    const uint32_t modele = ModeleNomme(modeles.GetArticle(numero).NomModeleServeurDonnees);
    if (modele != 0) Ajouter<TXiModeleServeurDonnees>(numero, modele);
  }
  // From here on, a translated data-server number is a model number.
  const auto& serveurs = Importee<TXiServeurDonnees>();
  const String prefixe = ChargerChaineRessource(ServiceModeleServeurDonnees_RS_PrefixeModele);
  for (const uint32_t numero : serveurs.GetNumerosArticles()) {
    // A prefix "P" and a system name "S1" give the model "P S1". The name is the only link between
    // server and model, so a later import of the same base finds the model again instead of
    // creating another.
    const uint32_t modele = ModeleNomme(Format(u"%s %s", prefixe, serveurs.GetArticle(numero).NomSysteme));
    if (modele != 0) Ajouter<TXiServeurDonnees>(numero, modele);
  }
}

void TServiceImportBaseUtilisateurs::TImport::AppliquerModeleAffectation(uint32_t AModele, uint32_t AGroupe,
                                                                         uint32_t AUtilisateur) {
  const auto& modeles = Courante<TXiModeleAffectationUtilisateur>();
  uint32_t existante = 0;
  // Searches the user's own assignments for one to this very model and stops at the first;
  // existante stays 0 when there is none.
  for (const uint32_t numero : modeles.GetNumerosParUtilisateur(AUtilisateur)) {
    const TypeModeleAffectationUtilisateur* affectation = modeles.Contenu(numero);
    if (affectation != nullptr && affectation->NumeroModeleServeurDonnees == AModele) {
      existante = numero;
      break;
    }
  }
  // An assignment already there changes only for another group and with OR_MettreAJour; a new one
  // needs OR_Creer.
  const bool appliquer =
      existante != 0 ? Option(OR_MettreAJour) && modeles.GetArticle(existante).NumeroGroupeUtilisateurs != AGroupe
                     : Option(OR_Creer);
  if (!appliquer) return;
  uint32_t faite = 0;
  // A failure skips this assignment alone, and the caller's loop goes on.
  static_cast<void>(SansEchec([&] {
    GetServiceModeleAffectationUtilisateur(FCourante)->AffecterUtilisateurAuGroupe(AModele, AUtilisateur, AGroupe,
                                                                                   faite);
  }));
}

void TServiceImportBaseUtilisateurs::TImport::ImporterModelesAffectations() {
  const auto appliquer = [&](uint32_t AModele, uint32_t AGroupe, uint32_t AUtilisateur) {
    AppliquerModeleAffectation(AModele, AGroupe, AUtilisateur);
  };
  // Runs before the pass over data servers. When both give the same user and model, the second
  // finds the assignment in place and changes it only with OR_MettreAJour and a different group.
  PourChaqueAffectationTraduite<TXiModeleServeurDonnees>(Importee<TXiModeleAffectationUtilisateur>(),
                                                         &TypeModeleAffectationUtilisateur::NumeroModeleServeurDonnees,
                                                         appliquer);
  // A data server's number translates into its model's.
  PourChaqueAffectationTraduite<TXiServeurDonnees>(Importee<TXiAffectationUtilisateur>(),
                                                   &TypeAffectationUtilisateur::NumeroServeurDonnees, appliquer);
}

// ---- Families

void TServiceImportBaseUtilisateurs::TImport::TraduireSousFamilles(uint32_t AFamilleImportee,
                                                                   uint32_t AFamilleCourante) {
  const auto& sousFamilles = Importee<TXiSousFamilleBU>();
  // Sub-families are matched by name within the given family. One that is unknown here gets no
  // pair, and none is created.
  for (const uint32_t numero : sousFamilles.GetNumerosParFamille(AFamilleImportee)) {
    const uint32_t courante = Courante<TXiSousFamilleBU>().ChercherNumeroParFamilleEtNom(
        AFamilleCourante, sousFamilles.GetArticle(numero).Nom);
    if (courante != 0) Ajouter<TXiSousFamilleBU>(numero, courante);
  }
}

void TServiceImportBaseUtilisateurs::TImport::ImporterFamilles() {
  const auto& familles = Courante<TXiFamilleBU>();
  const auto& importees = Importee<TXiFamilleBU>();
  const auto& sousFamillesImportees = Importee<TXiSousFamilleBU>();
  // Searches the name index with a record in which only the name is filled; 0 when no family bears
  // it.
  auto familleNommee = [&](const String& ANom) {
    TypeFamilleBU cle;
    cle.Nom = ANom;
    return familles.GetIndexNom()->ChercherNumero(&cle, 0);
  };
  for (const uint32_t numero : importees.GetNumerosArticles()) {
    const TypeFamilleBU famille = importees.GetArticle(numero);
    uint32_t courante = familleNommee(famille.Nom);
    if (courante != 0) {
      // A family passed over here gives no pair for itself or its sub-families. The relations
      // further down do not need one, since they search by name.
      if (!Option(OR_MettreAJour)) continue;
    } else {
      if (!Option(OR_Creer)) continue;
      std::vector<TypeNomEtGUID> sousFamilles;
      // Collected beforehand because Recreer makes the family and its sub-families in one call,
      // and receives their imported GUIDs along with the names.
      for (const uint32_t sous : sousFamillesImportees.GetNumerosArticles()) {
        const TypeSousFamilleBU* sousFamille = sousFamillesImportees.Contenu(sous);
        if (sousFamille != nullptr && sousFamille->NumeroFamille == numero)
          sousFamilles.push_back({sousFamille->Nom, sousFamille->GUID});
      }
      GetServiceFamilleBU(FCourante)->Recreer({famille.Nom, famille.GUID}, sousFamilles, famille.GenresFamilles,
                                              courante);
    }
    Ajouter<TXiFamilleBU>(numero, courante);
    // Comes after Recreer, so the sub-families just made are found by name like those that existed
    // before.
    TraduireSousFamilles(numero, courante);
  }

  // Relations do not go through the translator: the user or group, the family and the sub-family
  // are each found again by name. A family passed over above for want of OR_MettreAJour can
  // therefore still receive new relations when OR_Creer is given.
  const auto& relations = Importee<TXiRelationFamilleBU>();
  const auto& relationsCourantes = Courante<TXiRelationFamilleBU>();
  for (const uint32_t numero : relations.GetNumerosArticles()) {
    const TypeRelationFamilleBU relation = relations.GetArticle(numero);
    uint32_t element = 0;
    if (relation.GenreElement == GFBU_Utilisateur) {
      if (const TypeUtilisateur* utilisateur = Importee<TXiUtilisateur>().Contenu(relation.NumeroElement))
        element = Courante<TXiUtilisateur>().ChercherNumeroParNomPrenom(utilisateur->Nom, utilisateur->Prenom);
    } else if (relation.GenreElement == GFBU_GroupeUtilisateurs) {
      if (const TypeGroupeUtilisateurs* groupe = Importee<TXiGroupeUtilisateurs>().Contenu(relation.NumeroElement))
        element = Courante<TXiGroupeUtilisateurs>().ChercherNumeroParNom(groupe->Nom);
    }
    // 0 covers three cases: an element that is neither a user nor a group, an imported element
    // without a record, and one whose name is unknown here. The relation is skipped in each.
    if (element == 0) continue;
    const TypeFamilleBU* familleImportee = importees.Contenu(relation.NumeroFamille);
    const TypeSousFamilleBU* sousFamilleImportee = sousFamillesImportees.Contenu(relation.NumeroSousFamille);
    if (familleImportee == nullptr || sousFamilleImportee == nullptr) continue;
    const uint32_t famille = familleNommee(familleImportee->Nom);
    if (famille == 0) continue;
    const uint32_t sousFamille =
        Courante<TXiSousFamilleBU>().ChercherNumeroParFamilleEtNom(famille, sousFamilleImportee->Nom);
    if (sousFamille == 0) continue;
    // Looked up first so that a relation already present is not created twice; with OR_MettreAJour
    // it is only paired, not rewritten.
    const uint32_t trouvee = relationsCourantes.ChercherRelation(relation.GenreElement, element, famille, sousFamille);
    if (trouvee != 0) {
      if (Option(OR_MettreAJour)) Ajouter<TXiRelationFamilleBU>(numero, trouvee);
    } else if (Option(OR_Creer)) {
      uint32_t creee = 0;
      GetServiceRelationFamilleBU(FCourante)->Creer(relation.GenreElement, element, sousFamille, creee);
      Ajouter<TXiRelationFamilleBU>(numero, creee);
    }
  }
}

// ---- Security policies

void TServiceImportBaseUtilisateurs::TImport::ImporterPolitiques() {
  auto& politiques = Courante<TXiPolitiqueSecurite>();
  const auto& importees = Importee<TXiPolitiqueSecurite>();
  // Walks the current policies, not the imported ones: a kind of individual known only to the
  // imported base is not added, and one missing from it keeps its current policy.
  for (const uint32_t numero : politiques.GetNumerosArticles()) {
    const TypePolitiqueSecurite courante = politiques.GetArticle(numero);
    const uint32_t importee = importees.ChercherNumeroParGenre(courante.GenreIndividuAuthentifiable);
    if (importee == 0) continue;
    TypePolitiqueSecurite politique = importees.GetArticle(importee);
    // The rest of the policy is replaced as a whole, so the current number must be put back before
    // the write.
    politique.Ident = courante.Ident;
    politiques.ModifierArticle(numero, politique);
  }
}

// ---- The service

void TServiceImportBaseUtilisateurs::DeclarerProxies() { DeclarerServiceUTI<IServiceImportBaseUtilisateurs>({}); }

// The common body of both calls, AMethode being the interface method under which Operation runs.
// AIdentifierPrenoms is more than an output: when not null it selects the path of
// RecupererDonnees, with assignments to a data server, and when null that of FusionnerDonnees,
// with models and families.
template <auto AMethode>
void TServiceImportBaseUtilisateurs::Importer(const std::vector<uint8_t>& AOctets, TypeGenresClientMetier AGenres,
                                              TypeOptionsRecuperation AOptions, const TCompteurs& ACompteurs,
                                              bool* AIdentifierPrenoms) {
  // Reset before Operation, so a call that fails leaves zeros rather than the caller's former
  // values.
  ACompteurs.GroupesCrees = 0;
  ACompteurs.GroupesModifies = 0;
  ACompteurs.UtilisateursCrees = 0;
  ACompteurs.UtilisateursModifies = 0;
  if (AIdentifierPrenoms != nullptr) *AIdentifierPrenoms = false;
  Operation<AMethode>({}, [&] {
    // Read before anything changes: bytes that do not read end the call here.
    const TBaseImportee base(AOctets, *GetBaseUTI());
    // Declared after base and therefore destroyed before it, as it holds a reference to the
    // imported base.
    TImport import(*this, base.Base(), AGenres, AOptions);
    // Counted in locals and handed over only after the transaction, so work that was rolled back
    // is never reported as done.
    uint32_t groupesCrees = 0;
    uint32_t groupesModifies = 0;
    uint32_t utilisateursCrees = 0;
    uint32_t utilisateursModifies = 0;
    bool identifierPrenoms = false;
    ExecuterEnTransaction([&] {
      if (AIdentifierPrenoms != nullptr) {
        // A file written by 4.0.0 gives true, one written by 4.0.1 gives false. The pair added
        // next makes assignments to the imported data server land on the current one.
        identifierPrenoms =
            TypeVersion::Comparer(base.NetBase().GetVersionFichierLu(), kVersionIdentificationPrenoms) < 0;
        import.Translateur().Ajouter(TXiServeurDonnees::ClassInfo(), import.CompteurServeursImporte(),
                                     GetBaseUTI()->GetTable<TXiServeurDonnees>()->GetCompteurInterne());
      }
      import.ImporterGroupes(groupesCrees, groupesModifies);
      import.ImporterUtilisateurs(utilisateursCrees, utilisateursModifies);
      import.ImporterSourcesConnexion();
      // The two branches must not mix, as they give the data-server pairs different meanings: a
      // data-server number in the first, a model number in the second once ImporterModeles has
      // run.
      if (AIdentifierPrenoms != nullptr) {
        import.ImporterAffectations();
      } else {
        import.ImporterModeles();
        import.ImporterModelesAffectations();
        import.ImporterFamilles();
      }
      if (AOptions.Contient(OR_PolitiquesSecurite)) import.ImporterPolitiques();
    });
    ACompteurs.GroupesCrees = groupesCrees;
    ACompteurs.GroupesModifies = groupesModifies;
    ACompteurs.UtilisateursCrees = utilisateursCrees;
    ACompteurs.UtilisateursModifies = utilisateursModifies;
    if (AIdentifierPrenoms != nullptr) *AIdentifierPrenoms = identifierPrenoms;
  });
}

IPtr<IResultat> TServiceImportBaseUtilisateurs::RecupererDonnees(
    const std::vector<uint8_t>& ABaseUtilisateurs, TypeGenresClientMetier AGenresClientMetierSupportes,
    TypeOptionsRecuperation AOptionsRecuperation, uint32_t& ANbGroupesUtilisateursCrees,
    uint32_t& ANbGroupesUtilisateursModifies, uint32_t& ANbUtilisateursCrees, uint32_t& ANbUtilisateursModifies,
    bool& AIdentifierPrenoms) {
  Importer<&IServiceImportBaseUtilisateurs::RecupererDonnees>(
      ABaseUtilisateurs, AGenresClientMetierSupportes, AOptionsRecuperation,
           {ANbGroupesUtilisateursCrees, ANbGroupesUtilisateursModifies, ANbUtilisateursCrees, ANbUtilisateursModifies},
           &AIdentifierPrenoms);
  // A failure of the call is raised, and groups or users whose own step failed are only missing
  // from the counters, so there is no result to give.
  return nullptr;
}

IPtr<IResultat> TServiceImportBaseUtilisateurs::FusionnerDonnees(
    const std::vector<uint8_t>& ABaseUtilisateurs, TypeGenresClientMetier AGenresClientMetierSupportes,
    TypeOptionsRecuperation AOptionsRecuperation, uint32_t& ANbGroupesUtilisateursCrees,
    uint32_t& ANbGroupesUtilisateursModifies, uint32_t& ANbUtilisateursCrees, uint32_t& ANbUtilisateursModifies) {
  // The null last argument selects the merge through models and families.
  Importer<&IServiceImportBaseUtilisateurs::FusionnerDonnees>(
      ABaseUtilisateurs, AGenresClientMetierSupportes, AOptionsRecuperation,
           {ANbGroupesUtilisateursCrees, ANbGroupesUtilisateursModifies, ANbUtilisateursCrees, ANbUtilisateursModifies},
           nullptr);
  return nullptr;
}

}  // namespace ql
