// The login tokens of the sent-mail base, in memory only: each issued token
// opens one sender address with the recovery key given at login, for the
// interlocutor it was issued to and nobody else. Tokens are drawn from the
// cryptographic generator, at least 0x40000000 (0 never names one); a token
// is withdrawn when it is renewed, when its interlocutor disconnects (the
// disconnection tracker tells), when every server image goes, or once it was
// not used for the idle lifetime of the options
// (OptionsCommunProduits().DureeVieJetonLoginBBEE minutes). The table holds
// at most kNombreMaxJetonsLoginBBEE tokens: a new one beyond withdraws the
// one unused the longest.
//
//   IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(deconnexions);
//   TypeJetonLoginBBEE jeton = 0;
//   jetons->CreerJeton(idAppelant, interlocuteur, adresse, cle, true, jeton);
//   jetons->GetInfosUtilisateur(jeton, idAppelant, infos);   // true
//
// Main thread only, as the base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "controller/messagerie/bbee/I_GestionUtilisateurConnecteBBEE.h"
#include "data/sessions/I_GestionDeconnexions.h"
#include "data/tables/XiObj.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

inline constexpr size_t kNombreMaxJetonsLoginBBEE = 10000;
inline constexpr TypeJetonLoginBBEE kJetonLoginBBEEMin = 0x40000000;
// The reason given to the disconnection tracker.
inline constexpr char16_t kRaisonSurveillanceJetonsLoginBBEE[] = u"pour TGestionJetonsLoginBBEE";

// One issued token.
struct TypeUtilisateurBEELogue {
  TGUID IdInterlocuteurLogin;  // the caller it was issued for; empty: in-process calls
  TypeJetonLoginBBEE JetonLogin = kAucunJetonLoginBBEE;
  TypeInfosUtilisateurConnecteBBEE InfosUtilisateur;
  // The interlocutor object watched for it (empty: none), and the tick of
  // its last use.
  TGUID IdInterlocuteurSurveille;
  int64_t DernierUsageMs = 0;
};
QL_ARTICLE(TypeUtilisateurBEELogue, IdInterlocuteurLogin, JetonLogin, InfosUtilisateur, IdInterlocuteurSurveille,
           DernierUsageMs)

// Indexes: IdInterlocuteurLogin (raw bytes); JetonLogin (unsigned);
// DernierUsageMs (the least recently used first).
class TXiUtilisateurBEELogue : public TXi<TypeUtilisateurBEELogue> {
  QL_CLASSE(TXiUtilisateurBEELogue, TCustomXi)

 public:
  TXiUtilisateurBEELogue();

  [[nodiscard]] std::vector<uint32_t> NumerosParInterlocuteur(const TGUID& AIdInterlocuteur) const;
  [[nodiscard]] std::vector<uint32_t> NumerosParJeton(TypeJetonLoginBBEE AJeton) const;
  // The tokens last used before ALimiteMs, least recently used first; at
  // most ANombreMax of them.
  [[nodiscard]] std::vector<uint32_t> NumerosUtilisesAvant(int64_t ALimiteMs, size_t ANombreMax) const;

 private:
  TIndexComparaison_* FIndexInterlocuteur;
  TIndexComparaison_* FIndexJeton;
  TIndexComparaison_* FIndexUsage;
};

class TGestionJetonsLoginBBEE : public TImplemente<TObjetInterfacable, IGestionJetonsLoginBBEE> {
  QL_CLASSE(TGestionJetonsLoginBBEE, TObjetInterfacable)

 public:
  class TAbonneDeconnexions;

  // The tracker may be none: no interlocutor is then watched. AHorloge
  // measures idle time (none: the system's ticks); ATirage draws 32 random
  // bits (none: the cryptographic generator).
  explicit TGestionJetonsLoginBBEE(IPtr<IGestionDeconnexions> AGestionDeconnexions,
                                   IPtr<IHorlogeTicks> AHorloge = nullptr,
                                   std::function<uint32_t()> ATirage = nullptr);
  ~TGestionJetonsLoginBBEE() override;

  void CreerJeton(const TGUID& AIdInterlocuteur, const IPtr<IInterlocuteur>& AInterlocuteur,
                  const TypeLoginOffusque& AAdresse, const TypeMotDePasseOffusque& ACleRecuperation, bool ANouveau,
                  TypeJetonLoginBBEE& AJeton) override;
  [[nodiscard]] bool GetInfosUtilisateur(TypeJetonLoginBBEE AJeton, const TGUID& AIdInterlocuteur,
                                         TypeInfosUtilisateurConnecteBBEE& AInfos) override;

  // ---- What the disconnection subscriber tells
  // Withdraws every token issued for that caller.
  void RetirerJetonsInterlocuteur(const TGUID& AIdInterlocuteur);
  // Drops every token.
  void RetirerTousLesJetons();

  [[nodiscard]] size_t GetNombreJetons() const { return static_cast<size_t>(FJetons->GetNbArticles()); }

 private:
  // The number of the token issued for that caller, 0 when none.
  [[nodiscard]] uint32_t ChercherNumero(TypeJetonLoginBBEE AJeton, const TGUID& AIdInterlocuteur) const;
  [[nodiscard]] bool EstEmis(TypeJetonLoginBBEE AJeton) const;
  void Retirer(uint32_t ANumero);
  // Withdraws the tokens unused for longer than the idle lifetime.
  void RetirerExpires();
  [[nodiscard]] TypeJetonLoginBBEE TirerJeton();
  [[nodiscard]] int64_t Maintenant() const { return FHorloge->GetTickCountMs(); }
  [[nodiscard]] IPtr<IInterface> AbonneCommeInterface() const;

  IPtr<TXiUtilisateurBEELogue> FJetons;
  IPtr<IGestionDeconnexions> FGestionDeconnexions;
  IPtr<TAbonneDeconnexions> FAbonne;
  IPtr<IHorlogeTicks> FHorloge;
  std::function<uint32_t()> FTirage;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The tracker's subscriber of a token manager, which it forwards to until
// the manager goes (nested: the sessions have a subscriber of that name).
class TGestionJetonsLoginBBEE::TAbonneDeconnexions : public TImplemente<TObjetInterfacable, IAbonneDeconnexions> {
  QL_CLASSE(TAbonneDeconnexions, TObjetInterfacable)

 public:
  explicit TAbonneDeconnexions(TGestionJetonsLoginBBEE* AGestion) : TImplemente(true), FGestion(AGestion) {}

  void SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                            const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void SurSuppressionIdentifiantImageServeur(const TGUID& AIdInterlocuteur) override;
  void Couper() { FGestion = nullptr; }

 private:
  TGestionJetonsLoginBBEE* FGestion;
};

}  // namespace ql
