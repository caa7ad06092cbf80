// The annex data that carries the caller's login token of the sent-mail base
// with each call to the base's services: the calling side writes its token
// (a 32-bit integer) taken from its token memory (the context's object
// "MemoJetonLoginBEE" on a client) or from the base's connected-user
// manager; the serving side makes the carried token current for the time of
// the call and puts the previous state back afterwards, also when the call
// raises. Without a token nothing is called: both sides refuse 0. Calls
// without session or mode check carry nothing.
#pragma once

#include <cstdint>

#include "controller/messagerie/bbee/I_GestionUtilisateurConnecteBBEE.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

QL_RESOURCESTRING(GestionDonneesAnnexesBBEE_RS_AccesEmailsInterditNonAuthentifies,
                  u"L'accès aux e-mails est interdit aux utilisateurs non authentifiés.")

// The name under which a client's serialization context holds its token
// memory.
inline constexpr char16_t kNomMemorisationJetonLoginBBEEContexte[] = u"MemoJetonLoginBEE";

class TGestionDonneesAnnexesBBEE : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionDonneesAnnexesBBEE, TObjetSerialisable)

 public:
  // The form reading makes: the token memory comes from the context.
  explicit TGestionDonneesAnnexesBBEE(bool ALibererALaDerniereReference);
  // The serving side's, over the base's connected-user manager.
  explicit TGestionDonneesAnnexesBBEE(IPtr<IGestionUtilisateurConnecteBBEE> AGestionUtilisateurConnecte);

  // The token of the memory when there is one, else the manager's current
  // one; 0 (or neither) raises the refusal.
  void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) override;
  // Reads the token (0 raises the refusal): a backend over the manager when
  // there is one, else over the token memory.
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t AAutorisations) override;

  // Nothing of its own is written; reading takes the token memory of the
  // context (kNomMemorisationJetonLoginBBEEContexte) and no manager.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const IPtr<IMemorisationJetonLoginBBEE>& GetMemorisationJetonLogin() const { return FMemorisationJetonLogin; }

 private:
  IPtr<IGestionUtilisateurConnecteBBEE> FGestionUtilisateurConnecte;
  IPtr<IMemorisationJetonLoginBBEE> FMemorisationJetonLogin;
};

// Makes the carried token the manager's current one from Commencer to
// Terminer, then puts back the manager's state found at the start.
class TTransactionBackendGestionUtilisateurConnecteBBEE
    : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
  QL_CLASSE(TTransactionBackendGestionUtilisateurConnecteBBEE, TObjetInterfacable)

 public:
  TTransactionBackendGestionUtilisateurConnecteBBEE(IPtr<IGestionUtilisateurConnecteBBEE> AGestion,
                                                    TypeJetonLoginBBEE AJeton);

  int32_t Commencer(const IPtr<IJournalInvocationsServices>& AJournal) override;
  void Terminer(bool ASucces) override;

 private:
  IPtr<IGestionUtilisateurConnecteBBEE> FGestion;
  TypeJetonLoginBBEE FJeton;
  TypeJetonLoginBBEE FJetonPrecedent = kAucunJetonLoginBBEE;
  bool FChargeePrecedente = false;
  bool FCommence = false;
};

// Makes the carried token the memory's one (with an empty login) from
// Commencer to Terminer when it differs from the memory's, then puts back
// the token and login found at the start; an equal token leaves the memory
// untouched.
class TTransactionBackendMemorisationJetonLoginBBEE
    : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
  QL_CLASSE(TTransactionBackendMemorisationJetonLoginBBEE, TObjetInterfacable)

 public:
  TTransactionBackendMemorisationJetonLoginBBEE(IPtr<IMemorisationJetonLoginBBEE> AMemorisation,
                                                TypeJetonLoginBBEE AJeton);

  int32_t Commencer(const IPtr<IJournalInvocationsServices>& AJournal) override;
  void Terminer(bool ASucces) override;

 private:
  IPtr<IMemorisationJetonLoginBBEE> FMemorisation;
  TypeJetonLoginBBEE FJeton;
  TypeJetonLoginBBEE FJetonPrecedent = kAucunJetonLoginBBEE;
  TypeLoginOffusque FLoginPrecedent;
  bool FRemplace = false;
};

}  // namespace ql
