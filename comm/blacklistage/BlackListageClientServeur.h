// TBlackListageClientServeur: the rule engine behind the protection of the
// TCP server. It counts penalty points against IP addresses and against
// workstations seen from an address when the server reports events, puts an
// entity over its threshold into the blacklist for an exit delay, forgets
// quiet entities, and holds the administrator's address lists with the rules
// on which kind of application may connect from where.
//
// In memory only; no thread and no lock of its own: the blacklisting service
// drives it from the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/Interface.h"
#include "framework/reseau/Type_CommIp.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/Type_ParametreInterdictionApplication.h"
#include "security/Type_ParametreSecuriteClientServeur.h"

namespace ql {

struct ICustomJournal;
struct IHorlogeTicks;
class TIndexComparaison_;
class TXiIPPosteConnecte;
template <class T>
class TXi;

QL_RESOURCESTRING(BlackListageClientServeur_RS_GenreParametreInconnu, u"Genre de paramètre de sécurité inconnu.")
QL_RESOURCESTRING(BlackListageClientServeur_RS_AucuneAdresseAutorisee,
                  u"Aucune adresse n'est autorisée. Vérifier les paramètres de sécurité.")
QL_RESOURCESTRING(BlackListageClientServeur_RS_EffacementBlacklist, u"Effacement de la blacklist")
QL_RESOURCESTRING(BlackListageClientServeur_RS_SortieBlacklist, u"Sortie blacklist")
QL_RESOURCESTRING(BlackListageClientServeur_RS_DelaiDepasse, u"Délai de blacklistage dépassé")
QL_RESOURCESTRING(BlackListageClientServeur_RS_PurgeBlacklist, u"Purge de la blacklist")
QL_RESOURCESTRING(BlackListageClientServeur_RS_Blacklistage, u"Blacklistage")
QL_RESOURCESTRING(BlackListageClientServeur_RS_Deblacklistage, u"Déblacklistage")
QL_RESOURCESTRING(BlackListageClientServeur_RS_EntreeSecurite_SSS, u"%s - %s (%s)")
QL_RESOURCESTRING(BlackListageClientServeur_RS_ConcerneSession_SS, u"ceci concerne la session %s à l'adresse IP %s")
QL_RESOURCESTRING(BlackListageClientServeur_RS_ConcerneAdresse_S, u"ceci concerne l'adresse IP %s")
QL_RESOURCESTRING(BlackListageClientServeur_RS_TraceSuppression_SSSSDS,
                  u"Suite à \"%s\", on a supprimé %s \"%s - %s\". Point blacklistage = %d ; "
                  u"Date dernier enregistrement : %s")
QL_RESOURCESTRING(BlackListageClientServeur_RS_TracePoints_SSDSSSSDSD,
                  u"Suite à \"%s\", on a appliqué un %s de %d sur %s \"%s - %s\". Cette entité %s. Son nombre de "
                  u"points de blacklistage est de %d. Sa date de dernier enregistrement est %s. Elle a été suspendue "
                  u"en tout %d fois")
QL_RESOURCESTRING(BlackListageClientServeur_RS_LIP, u"l'IP")
QL_RESOURCESTRING(BlackListageClientServeur_RS_LePoste, u"le poste")
QL_RESOURCESTRING(BlackListageClientServeur_RS_Malus, u"malus")
QL_RESOURCESTRING(BlackListageClientServeur_RS_Bonus, u"bonus")
QL_RESOURCESTRING(BlackListageClientServeur_RS_EstSuspendue, u"est suspendue")
QL_RESOURCESTRING(BlackListageClientServeur_RS_NEstPasSuspendue, u"n'est pas suspendue")

// The kind of entity; selects the per-kind settings.
QL_ENUMERATION(TypeGenreEntiteABlacklister, EntiteIP, EntiteMachine)

// A declared event: which entities it counts against, the points a failure
// adds and a success removes.
struct TypeBlackListageCSEvenement {
  String NomEvenement;  // unique, compared without regard to case
  bool Machine = false;
  bool Ip = false;
  uint32_t Malus = 0;
  uint32_t Bonus = 0;
};
QL_ARTICLE(TypeBlackListageCSEvenement, NomEvenement, Machine, Ip, Malus, Bonus)

// One value per entity kind.
template <class T>
using TParGenreEntite = std::array<T, 2>;

class TBlackListageClientServeur {
 public:
  // AServeursControles, AClientsControles: sets of application kinds (bit n
  // = kind n); a kind without an address list raises Exception
  // BlackListageClientServeur_RS_GenreParametreInconnu. The trace journal
  // "BlacklistageServeur" goes to ARepertoireJournaux and is switched on
  // only when that folder is given. AHorloge: the tick clock (the system's
  // when none).
  TBlackListageClientServeur(uint32_t AServeursControles, uint32_t AClientsControles, StringView ARepertoireJournaux,
                             IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TBlackListageClientServeur();
  TBlackListageClientServeur(const TBlackListageClientServeur&) = delete;
  TBlackListageClientServeur& operator=(const TBlackListageClientServeur&) = delete;

  // Settings, set by the blacklisting service.
  bool FModeBlackListageMachine = true;  // workstation mode
  bool FModePasDeBlacklistage = false;   // the service then multiplies the thresholds by 1000
  bool FGererParInterdiction = true;     // prohibition mode, else authorization mode
  bool FFiltrageDesApplications = false;
  int32_t FLimiteNombreEnregistrementBlackList = 500;
  int64_t FDelaiDePermanenceDansLaBlackListe = 600000;
  bool FDesactiverLaBlackListe = false;

  uint32_t GetLimiteBlackListage(TypeGenreEntiteABlacklister AGenre) const { return FLimiteBlackListage[AGenre]; }
  void SetLimiteBlackListage(TypeGenreEntiteABlacklister AGenre, uint32_t AValeur) {
    FLimiteBlackListage[AGenre] = AValeur;
  }
  uint32_t GetValeurSortieBlacklistage(TypeGenreEntiteABlacklister AGenre) const {
    return FValeurSortieBlacklistage[AGenre];
  }
  void SetValeurSortieBlacklistage(TypeGenreEntiteABlacklister AGenre, uint32_t AValeur) {
    FValeurSortieBlacklistage[AGenre] = AValeur;
  }
  int64_t GetDelaiSortieBlackList(TypeGenreEntiteABlacklister AGenre) const { return FDelaiSortieBlackList[AGenre]; }
  void SetDelaiSortieBlackList(TypeGenreEntiteABlacklister AGenre, int64_t AValeur) {
    FDelaiSortieBlackList[AGenre] = AValeur;
  }
  // Copies of the nine address lists, out or in; each list given must be
  // sorted as AdresseDansBlocsTries requires.
  TypeBlocsIpBlacklistage GetBlocsIpBlacklistage() const { return FBlocsIpBlacklistage; }
  void SetBlocsIpBlacklistage(TypeBlocsIpBlacklistage ABlocs) { FBlocsIpBlacklistage = std::move(ABlocs); }
  const TypeParametresSecuriteClientServeur& GetServeursFiltrables() const { return FServeursFiltrables; }
  const TypeParametresSecuriteClientServeur& GetClientsFiltrables() const { return FClientsFiltrables; }
  const TypeParametreInterdictionApplication& GetInterdictionApplication() const { return FInterdictionApplication; }
  void SetInterdictionApplication(const TypeParametreInterdictionApplication& AInterdiction) {
    FInterdictionApplication = AInterdiction;
  }
  // Forbids clients of the list kind AInterdiction on servers of the list
  // kind APrivilege.
  void InterdireApplication(TypeParametreSecuriteClientServeur APrivilege,
                            TypeParametreSecuriteClientServeur AInterdiction);

  // Addresses: every test unmaps an IPv4-mapped IPv6 address first.
  // Prohibition mode: true; authorization mode: in the allowed list.
  bool EstUneIpAutorise(const TAdresseIp& AIp) const;
  bool EstUneIpPrivilegie(const TAdresseIp& AIp) const;
  // Prohibition mode: in the forbidden list; authorization mode: true.
  bool EstUneIpInterdite(const TAdresseIp& AIp) const;
  // Whether an application of the list kind may connect from AIp.
  bool EstUneIPServeurAutorise(const TAdresseIp& AIp) const;
  bool EstUneIPServeurHttpAutorise(const TAdresseIp& AIp) const;
  bool EstUneIPRelaisAutorise(const TAdresseIp& AIp) const;
  bool EstUneIPServiceWebAutorise(const TAdresseIp& AIp) const;
  bool EstUneIPClientAutorise(const TAdresseIp& AIp) const;
  bool EstUneIpClientEchangeDataAutorise(const TAdresseIp& AIp) const;
  // An empty address accepts every kind; the kinds with an address list go
  // through their list's check; administration kinds are accepted; every
  // other kind is refused.
  bool ConnexionClientDuGenreAutorisee(TypeGenreApplicationQuorlane AGenreApplication,
                                       const TAdresseIp& AAdresseIp) const;
  // Authorization mode without any allowed or privileged address raises
  // EErreurMiseEnServiceParametresSecuriteIncorrects.
  void ControlerParametresAvantMiseEnService() const;

  // Adds the event or overwrites the one of the same name (case ignored).
  void DeclarerEvenement(StringView ANomEvenement, bool AMachine, bool AIp, uint32_t AMalus, uint32_t ABonus);
  // True when the entity may go on; else ANatureBlacklistage names the kind
  // that refused. ADelaiSortie: the exit delay of the workstation kind when
  // an identifier is given, else of the IP kind. Counts no points.
  bool AutoriserEvenement(const TAdresseIp& AIp, StringView AIdentifiantMachine,
                          TypeGenreEntiteABlacklister& ANatureBlacklistage, int64_t& ADelaiSortie);
  // Counts a failure (malus) or a success (bonus) of a declared event; an
  // unknown name does nothing; an invalid address text raises EConvertError
  // and counts nothing.
  void EnregistrerResultatEvenement(StringView ANomEvenement, StringView AIp, StringView AIdentifiantMachine,
                                    bool AEchec, StringView ARaison);
  // Forgets the rows quiet for the retention time, lets out the blacklisted
  // ones whose exit delay is over.
  void PurgerBlackList();
  // Forgets every entity; the declared events stay.
  void EffacerBlacklist();
  // A copy of every entity, in key order.
  std::vector<TypeIPPosteConnecte> ListeIPPostesConnectes() const;
  // Purges, then the HTML table of the entities in the order of their last
  // event; texts from clients are escaped.
  String ProduireChainePourAffichageHTMLBlackListIP();

 private:
  int64_t Maintenant() const;
  bool EstUneIpDeLaListe(const TAdresseIp& AIp, TypeParametreSecuriteClientServeur AGenre) const;
  bool EstUneIpDuGenre(const TAdresseIp& AIp, TypeParametreSecuriteClientServeur AGenre) const;
  bool EstUneIpAutoriseePourGenre(const TAdresseIp& AIp, TypeParametreSecuriteClientServeur AGenre) const;
  bool VerifierEntite(const TAdresseIp& AIp, StringView AIdentifiantMachine, TypeGenreEntiteABlacklister AGenre);
  void SupprimerEnregistrementPlusAncien(bool AForcer);
  // The removal of a row: its trace, the IP entity of a workstation losing
  // the workstation's points, then the deletion.
  void SupprimerLigne(uint32_t ANumero, StringView ANomEvenement);
  // Lets a blacklisted row out with the exit value of its kind.
  void SortirDeBlacklist(uint32_t ANumero, bool AMajTick, StringView ARaison);
  // A malus (AMalus) or a bonus of a counted event; without workstation
  // mode the identifier is dropped and the kind is EntiteIP.
  void AppliquerMalusOuBonus(const TAdresseIp& AIp, StringView AIdentifiantMachine, uint32_t APoints, bool AMalus,
                             TypeGenreEntiteABlacklister AGenre, StringView ANomEvenement, StringView ARaison);
  void AppliquerPoints(const TAdresseIp& AIp, StringView AIdentifiantMachine, uint32_t APoints, bool AMalus,
                       TypeGenreEntiteABlacklister AGenre, bool AMajTick, StringView ANomEvenement,
                       StringView ARaison);
  void LimiterNombreLignes();
  void JournaliserSecurite(uint32_t ANumero, StringView ATitre, StringView ARaison) const;
  bool TracesActives() const;
  void TracerPoints(const TypeIPPosteConnecte& ALigne, StringView ANomEvenement, int64_t APoints, bool AMalus) const;
  void TracerSuppression(const TypeIPPosteConnecte& ALigne, StringView ANomEvenement) const;

  TypeParametresSecuriteClientServeur FServeursFiltrables;
  TypeParametresSecuriteClientServeur FClientsFiltrables;
  IPtr<ICustomJournal> FJournalBlackListage;
  TParGenreEntite<uint32_t> FLimiteBlackListage{0, 0};
  TParGenreEntite<uint32_t> FValeurSortieBlacklistage{0, 0};
  TParGenreEntite<int64_t> FDelaiSortieBlackList{120000, 60000};
  IPtr<TXi<TypeBlackListageCSEvenement>> FTableBlackListageCSEvenement;
  TIndexComparaison_* FIndexEvenements = nullptr;
  IPtr<TXiIPPosteConnecte> FTableBlackListageCSIP;
  TypeParametreInterdictionApplication FInterdictionApplication;
  TypeBlocsIpBlacklistage FBlocsIpBlacklistage;
  IPtr<IHorlogeTicks> FHorloge;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
