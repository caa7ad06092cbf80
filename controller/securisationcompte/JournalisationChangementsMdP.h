// Writes every committed change of a user's login, password, deactivation,
// super-administrator role, of a user creation, of a user's two-factor
// settings and of his known connection sources to the security journal
// (IJournalChangementsMdP), with who made it and from which session; and
// every security notification of the base (a security policy changed, a PIN
// reset asked), at once.
//
// The journalling does not depend on which service made the change: it
// listens to the changes of the tables on the base's publisher, inside open
// transactions too. A change made inside a transaction is kept by the
// transaction (a TInfosCommitChangements named kNomInfosCommitChangements):
// a nested transaction hands its changes to its parent when it commits, the
// outermost one writes them, in the order they were made, when it commits; a
// rollback drops them. A change made outside any transaction is written at
// once. A failure of the journalling is written as the journal's exception
// line and never disturbs the change.
//
// TJournalisationChangementsMdP holds the mechanism; how a table's records
// are compared and read is asked of its virtual operations, which
// TJournalisationChangementsMdPUTI answers over the user base:
//
//   TJournalisationChangementsMdPUTI::Creer(baseUTI, journal);  // owned by the base
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/baseutilisateurs/securite/I_AbonneChangementSecurite.h"
#include "controller/journaux/I_JournalChangementsMdP.h"
#include "data/bases/I_BaseTrans.h"
#include "data/bases/PublisherBaseXi.h"
#include "framework/base/GUID.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TBaseXiAvecSession;
class TBaseXiUTI;
class TXiClientServeur_;
class TXiSourceConnexionConnue;
class TXiUtilisateur;

// The name of the information a transaction carries for this journalling.
inline constexpr char16_t kNomInfosCommitChangements[] = u"InfoRollback_SecretAuth";
// The kind of the users of the user base and of their passwords, as the
// journal names them.
inline constexpr char16_t kStrGenreUtilisateurBaseUTI[] = u"administratif";
inline constexpr char16_t kStrGenreMotDePasseBaseUTI[] = u".profils";

QL_ENUMERATION(TypeNatureChangementUtilisateur, NC_Login, NC_MotDePasse, NC_Desactivation, NC_SuperAdministrateur)
using TypeNaturesChangementUtilisateur = TSetOfOctet<TypeNatureChangementUtilisateur>;

QL_ENUMERATION(TypeModificationSourceConnexion, TM_Creation, TM_Modification, TM_Suppression)

// Which user a notification concerns, as GetInfosUtilisateurModifie is asked.
QL_ENUMERATION(TypeGenreTableJournalisee, GTJ_Utilisateur, GTJ_DoubleAuthentification, GTJ_SourceConnexion)

struct TypeJSCCreationUtilisateur {
  uint32_t NumeroArticle = 0;
  TypeSecretAuthentification Secret;
};

struct TypeJSCModificationUtilisateur {
  uint32_t NumeroArticle = 0;
  TypeSecretAuthentification SecretAvant;
  TypeSecretAuthentification SecretApres;
  bool DesactiveAvant = false;
  bool DesactiveApres = false;
  bool SuperAdministrateurAvant = false;
  bool SuperAdministrateurApres = false;
  uint8_t GenreAuthentifiant = 0;
  TypeNaturesChangementUtilisateur Changements;
};

struct TypeJSCSourceConnexion {
  TypeInfosUtilisateur InfosUtilisateurModifie;
  TypeModificationSourceConnexion TypeModification = TM_Creation;
  uint32_t NumeroArticle = 0;
  TypeAffSourceConnexionConnue SourceConnexion;
  TypeAffSourceConnexionConnue SourceConnexionAvant;
};

struct TypeJSCDoubleAuthentification {
  bool Creation = false;
  TypeInfosUtilisateur InfosUtilisateurModifie;
  uint32_t NumeroArticle = 0;
  TypeGestionDoubleAuthentification DoubleAuthentification;
  TypeGestionDoubleAuthentification DoubleAuthAvant;
};

// The changes one transaction made, written when the outermost transaction
// commits, handed to the parent's information when a nested one commits,
// dropped with the object on rollback.
class TInfosCommitChangements : public TInfosTransactionSupplementaire {
 public:
  enum TypeModificationBase : uint8_t {
    MB_CreationUtilisateur,
    MB_ChangementUtilisateur,
    MB_GestionSourceConnexion,
    MB_DoubleAuthentification
  };

  // One change; the record named by TypeModif is the one used. The modified
  // user is the one of the user records (the source and two-factor records
  // carry their own).
  struct TypeChangement {
    TypeModificationBase TypeModif = MB_CreationUtilisateur;
    TypeInfosUtilisateur InfosUtilisateurModifie;
    TypeJSCCreationUtilisateur CreationUtilisateur;
    TypeJSCModificationUtilisateur ModificationUtilisateur;
    TypeJSCSourceConnexion SourceConnexion;
    TypeJSCDoubleAuthentification DoubleAuthentification;
  };

  // ABaseTrans: the base's transactions (the committing one is its current
  // one while it commits); AJournal: where the outermost commit writes.
  TInfosCommitChangements(IPtr<IBaseTrans> ABaseTrans, String ANom, IPtr<IJournalChangementsMdP> AJournal,
                          const TGUID& AIdSession, TypeInfosUtilisateur AInfosUtilisateurModifiant);

  // A new information named kNomInfosCommitChangements, handed to
  // ATransaction (which owns it from then on).
  static TInfosCommitChangements* Attacher(ITransactionBase& ATransaction, IPtr<IBaseTrans> ABaseTrans,
                                           IPtr<IJournalChangementsMdP> AJournal, const TGUID& AIdSession,
                                           const TypeInfosUtilisateur& AInfosUtilisateurModifiant);

  void Ajouter(TypeChangement AChangement) { FChangements.push_back(std::move(AChangement)); }
  const std::vector<TypeChangement>& GetChangements() const { return FChangements; }

  // Handed to the parent's information, or written; never raises.
  void Commit() override;
  // Nothing: the changes go with the object.
  void Rollback(TypeCasSimuRollback) override {}

  // Writes AChangement to AJournal, with the session and the modifying user:
  // for a user change, its login, then password, deactivation and
  // super-administrator entries, each present one.
  static void Journaliser(IJournalChangementsMdP& AJournal, const TGUID& AIdSession,
                          const TypeInfosUtilisateur& AModifiant, const TypeChangement& AChangement);

 private:
  IPtr<IBaseTrans> FBaseTrans;
  IPtr<IJournalChangementsMdP> FJournal;
  TGUID FIdSession;
  TypeInfosUtilisateur FInfosUtilisateurModifiant;
  std::vector<TypeChangement> FChangements;
};

class TJournalisationChangementsMdP : public TImplemente<TObjetInterfacable, IAbonneChangementSecurite> {
  QL_CLASSE(TJournalisationChangementsMdP, TObjetInterfacable)

 public:
  // Subscribes the user handler on ATableUtilisateursSecrets, the
  // two-factor handler on ATableUtilisateursDoubleAuth and the source
  // handler on ATableSources (each may be nil: not subscribed), on ABase's
  // publisher under transaction, and itself as IAbonneChangementSecurite on
  // the base's multiple-invoker manager. Freed by its owner (Free).
  TJournalisationChangementsMdP(TBaseXiAvecSession& ABase, IPtr<IJournalChangementsMdP> AJournal,
                                TXiClientServeur_* ATableUtilisateursSecrets,
                                TXiClientServeur_* ATableUtilisateursDoubleAuth, TXiClientServeur_* ATableSources);
  // Unsubscribes, in reverse order.
  ~TJournalisationChangementsMdP() override;

  // ---- IAbonneChangementSecurite: each written at once.
  void SurChangementOptionsGenerationMotDePasse(TypeOptionsGenerationMotDePasse AOptions) override;
  void SurChangementTailleMinMotDePasse(int32_t ATailleMin) override;
  void SurChangementPolitiqueChangementMotDePassePerime(TypePolitiqueChangementMotDePassePerime APolitique) override;
  void SurChangementImposerDoubleAuthentification(TypeModesGestionDoubleAuthentification AModes) override;
  void SurChangementAutorisationReInitialisationCodePIN(bool AAutoriser) override;
  void SurChangementDureeVieMotDePasse(int32_t ANombreJours) override;
  void SurDemandeReInitialisationCodePIN() override;

  // Who acts and from which session: the current session's who-object
  // (kind, identifier, display name; linked to the user base when it answers
  // IQuiUtilisateurUTI); everything empty without a session or who-object.
  TypeInfosUtilisateur GetInfosUtilisateurModifiant(TGUID& AIdSession);

 protected:
  // ---- How the records are read and compared. AApres: the record the
  // modification carries. True when there is something to write.
  virtual bool ComparerUtilisateur(uint32_t ANumero, const void* AApres, TypeJSCModificationUtilisateur& AResultat) = 0;
  virtual bool ComparerSourceConnexion(uint32_t ANumero, const void* AApres, TypeAffSourceConnexionConnue& AAvant,
                                       TypeAffSourceConnexionConnue& AApresLu) = 0;
  virtual bool ComparerDoubleAuthentification(uint32_t ANumero, const void* AApres,
                                              TypeGestionDoubleAuthentification& AAvant,
                                              TypeGestionDoubleAuthentification& AApresLu) = 0;
  virtual TypeInfosUtilisateur GetInfosUtilisateurModifie(TypeGenreTableJournalisee AGenre, uint32_t ANumero) = 0;
  virtual bool LireSecret(uint32_t ANumero, TypeSecretAuthentification& ASecret) = 0;
  virtual bool LireSourceConnexion(uint32_t ANumero, TypeAffSourceConnexionConnue& ASource) = 0;
  virtual bool LireDoubleAuthentification(uint32_t ANumero, TypeGestionDoubleAuthentification& AGestion) = 0;
  virtual String GetStrGenre(uint8_t AGenre) = 0;

  TBaseXiAvecSession& GetBase() const { return FBase; }

 private:
  class TRelaisAbonne;

  // Who and where, then the current transaction's information (every
  // enclosing transaction given one); nil outside any transaction.
  TInfosCommitChangements* PreparerJournalisation(TGUID& AIdSession, TypeInfosUtilisateur& AModifiant);
  // Into the transaction's information, or written at once without one.
  void Journaliser(TInfosCommitChangements* AInfos, const TGUID& AIdSession, const TypeInfosUtilisateur& AModifiant,
                   TInfosCommitChangements::TypeChangement AChangement);
  // The journal's exception line for a handler that failed; never raises.
  void JournaliserException(StringView AEvenement, const std::exception& AException);
  // Runs ANotification on the journal at once, with who and where; a
  // failure is written as the exception line.
  template <class TNotification>
  void JournaliserNotification(StringView AEvenement, TNotification&& ANotification);
  // The pending changes of the numbers AOperation names, each made a change
  // by APlacer(change, number, pending) and journalled, in the numbers'
  // order; the pending list is emptied in any case.
  template <class TModification, class TPlacer>
  void JournaliserEnAttente(std::vector<TModification>& AEnAttente, const TypeOperationXi& AOperation,
                            TPlacer&& APlacer);

  void SurOperationUtilisateur(const TypeOperationXi& AOperation);
  void SurOperationDoubleAuthentification(const TypeOperationXi& AOperation);
  void SurOperationSource(const TypeOperationXi& AOperation);
  void TraiterOperationUtilisateur(const TypeOperationXi& AOperation);
  void TraiterOperationDoubleAuthentification(const TypeOperationXi& AOperation);
  void TraiterOperationSource(const TypeOperationXi& AOperation);

  TBaseXiAvecSession& FBase;
  IPtr<IJournalChangementsMdP> FJournal;
  TXiClientServeur_* FTableUtilisateursSecrets;
  TXiClientServeur_* FTableUtilisateursDoubleAuth;
  TXiClientServeur_* FTableSources;
  IPtr<TRelaisAbonne> FRelais;
  // Between the notifications before and after one modification.
  std::vector<TypeJSCModificationUtilisateur> FModificationsUtilisateurs;
  std::vector<TypeJSCSourceConnexion> FModificationsSources;
  std::vector<TypeJSCDoubleAuthentification> FModificationsDoubleAuth;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// Over the user base: the users table for both user handlers and the known
// sources table for the sources.
class TJournalisationChangementsMdPUTI : public TJournalisationChangementsMdP {
  QL_CLASSE(TJournalisationChangementsMdPUTI, TJournalisationChangementsMdP)

 public:
  TJournalisationChangementsMdPUTI(TBaseXiUTI& ABase, IPtr<IJournalChangementsMdP> AJournal);

  // Creates the journalling of ABase and registers it in the base's objects
  // by class (owned, freed with the base).
  static TJournalisationChangementsMdPUTI* Creer(TBaseXiUTI& ABase, IPtr<IJournalChangementsMdP> AJournal);
  // The journalling of ABase; nil when it has none.
  static TJournalisationChangementsMdPUTI* De(const TBaseXiUTI& ABase);

 protected:
  // Before: the record in the table (when there is one); after: the
  // command's. The password by ALeMemeMotDePasse, the login by value, the
  // forbidden connection and the super-administrator function.
  bool ComparerUtilisateur(uint32_t ANumero, const void* AApres, TypeJSCModificationUtilisateur& AResultat) override;
  // A different system identifier or typed label, compared deciphered.
  bool ComparerSourceConnexion(uint32_t ANumero, const void* AApres, TypeAffSourceConnexionConnue& AAvant,
                               TypeAffSourceConnexionConnue& AApresLu) override;
  // A different mode, or a different PIN fingerprint compared deciphered.
  bool ComparerDoubleAuthentification(uint32_t ANumero, const void* AApres, TypeGestionDoubleAuthentification& AAvant,
                                      TypeGestionDoubleAuthentification& AApresLu) override;
  // The user of the record (of the source's owner for a source): Ident,
  // display name (form 5), "administratif", ".profils", kind 0.
  TypeInfosUtilisateur GetInfosUtilisateurModifie(TypeGenreTableJournalisee AGenre, uint32_t ANumero) override;
  bool LireSecret(uint32_t ANumero, TypeSecretAuthentification& ASecret) override;
  // False for a missing source; the labels deciphered, the identifier and
  // the dates left empty.
  bool LireSourceConnexion(uint32_t ANumero, TypeAffSourceConnexionConnue& ASource) override;
  // False: a user creation writes no two-factor entry.
  bool LireDoubleAuthentification(uint32_t, TypeGestionDoubleAuthentification&) override { return false; }
  String GetStrGenre(uint8_t) override { return String(kStrGenreUtilisateurBaseUTI); }

 private:
  TXiUtilisateur& FUtilisateurs;
  TXiSourceConnexionConnue* FSources;
};

}  // namespace ql
