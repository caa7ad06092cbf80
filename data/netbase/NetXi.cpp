#include "data/netbase/NetXi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <span>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "data/bases/BaseXi.h"
#include "data/netbase/CommandesArticlesNetXi.h"
#include "data/netbase/DictionnaireConvertisseurs.h"
#include "data/netdonnees/NetException.h"
#include "data/resultats/NetResultat.h"
#include "data/tables/I_PersistanceXiSansRelecture.h"
#include "data/tables/IndexXi.h"
#include "data/tables/XiCS.h"
#include "framework/base/Format.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/invocation/serialiseurs/FluxOctetsPartages.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

namespace {

// At most this many errors are kept per body read.
constexpr int32_t kNombreMaxErreursCorps = 1000;
// The articles of a body are reserved before its records are read, in at
// most this many times the bytes left to read: a hostile count (up to one
// record per marker) reserves no more than records of that size would fill.
constexpr int64_t kOctetsReservesParOctetRestant = 4;
// The records encoded since the body kept by the last full write stay beside
// it up to this fraction of its size (1/4): then the next write's body is
// kept whole instead.
constexpr size_t kPartAjoutsEnregistrementsEcrits = 4;

[[nodiscard]] IPtr<IResultat> ErreurTexteNetXi(String ATexte) { return Creer<TErreur>(std::move(ATexte)); }

// Collects an error of an article read under the title "LireArticle <name> :
// Erreur de convertion"; the title is loaded only for an error, as most
// articles read have none.
void AjouterErreurLectureArticleNetXi(const IPtr<IResultat>& AErreurArticle, IPtr<IResultat>& AErreur,
                                      TNetXi& ACorps) {
  if (!AErreurArticle) return;
  AjouterErreurFormateeResultat(AErreurArticle, AErreur, NetXi_RS_ErreurConvertion, ACorps.GetNom());
}

int64_t PositionFormateurNetXi(IFormatter& AFormateur) {
  TStream* flux = AFormateur.GetFlux();
  return flux != nullptr ? flux->GetPosition() : -1;
}

// Raises E with the message of the failure that AFaire raised; E itself
// passes as it is.
template <class E, class F>
void ConvertirEchecNetXi(F&& AFaire) {
  try {
    AFaire();
  } catch (const E&) {
    throw;
  } catch (const Exception& e) {
    throw E(ErreurTexteNetXi(e.Message()));
  }
}

}  // namespace

// ---- TActionPostLectureArticle ----

void TActionPostLectureArticle::DoExecuter(IPtr<IResultat>& AErreur, uint32_t ANumeroArticle) {
  if (!FActif) return;
  try {
    Executer(AErreur, ANumeroArticle);
  } catch (const Exception& e) {
    const IPtr<IResultat> echec =
        ErreurTexteNetXi(ChargerChaineRessource(NetXi_RS_ExceptionActionPostLecture) + u" " + e.Message());
    if (AErreur)
      AErreur->Ajouter(echec);
    else
      AErreur = echec;
  }
}

// ---- The table's delegate ----

class TPersistanceDeNetXi
    : public TImplemente<TObjetInterfacable, IPersistanceXi, IPersistanceXiSansRelecture> {
  QL_CLASSE(TPersistanceDeNetXi, TObjetInterfacable)

 public:
  explicit TPersistanceDeNetXi(TNetXi* ANetXi) : TImplemente(true), FNetXi(ANetXi) {}

  uint32_t CreerArticle(void* AContenu) override { return NetXi().CreerArticle(AContenu); }
  void ModifierArticle(uint32_t ANumero, void* AContenu) override { NetXi().ModifierArticle(ANumero, AContenu); }
  void ModifierArticleSansRelecture(uint32_t ANumero, const void* AContenu) override {
    NetXi().ModifierArticleSansRelecture(ANumero, AContenu);
  }
  void SupprimerArticles(std::span<const uint32_t> ANumeros) override { NetXi().SupprimerArticles(ANumeros); }
  String GetNom() override { return NetXi().GetNom(); }
  void Couper() { FNetXi = nullptr; }

 private:
  // A table still holding the delegate of a freed body is a fault of its
  // owner: refused rather than reached through a freed body.
  TNetXi& NetXi() const {
    if (FNetXi == nullptr) LeverErreurTranstypage();
    return *FNetXi;
  }

  TNetXi* FNetXi;
};

// ---- Records kept between full writes ----

// The records of the last full write, each article's among them, and what
// they were written under:
// the ciphers (held, so that another cipher is never taken for one gone)
// and the writer's text encoding and context. Each cipher is the record's
// or a field's: a key changed is a cipher changed. A write that follows the
// last one's order finds each record at the next place, without a lookup,
// and copies the runs of records left unchanged at once. The records lie in
// Corps, as a full write or a read left them, or, for those encoded since,
// in Ajouts: a write after a few changes adds their records there instead
// of copying the whole body again, until Ajouts outgrows its share of Corps.
struct TNetXi::TEnregistrementsEcrits {
  // Forgets an article at each change the table makes, every article at a
  // rollback (its backups are put back without a change announced) and
  // when the table is emptied.
  class THook final : public THookXi {
   public:
    THook(TCustomXi* AXi, std::shared_ptr<TEnregistrementsEcrits> AEcrits) : THookXi(AXi), FEcrits(std::move(AEcrits)) {}
    // The articles a read adds are the records it keeps.
    void SurAjout(uint32_t ANumero) override {
      FEcrits->OrdreConnu = false;
      if (!FEcrits->Lecture) FEcrits->Oublier(ANumero);
    }
    void SurModification(uint32_t ANumero) override { FEcrits->Oublier(ANumero); }
    void SurSuppression(std::span<const uint32_t> ANumeros) override {
      FEcrits->OrdreConnu = false;
      for (const uint32_t numero : ANumeros) FEcrits->Oublier(numero);
    }
    void SurVidage() override { FEcrits->Oublier(); }
    std::unique_ptr<TEtatHookXi> OuvertureTransaction() override { return nullptr; }
    void AnnulationTransaction(TEtatHookXi*) override { FEcrits->Oublier(); }
    void ValidationTransaction(TEtatHookXi*) override {}

   private:
    const std::shared_ptr<TEnregistrementsEcrits> FEcrits;
  };

  // One article's record: its bytes in Corps (in Ajouts when DansAjouts);
  // Taille 0 when not kept.
  struct TEnregistrement {
    uint32_t Numero = 0;
    int64_t Debut = 0;
    int64_t Taille = 0;
    bool DansAjouts = false;
  };
  // The bytes a record lies in.
  const uint8_t* Source(const TEnregistrement& AEnregistrement) const {
    return AEnregistrement.DansAjouts ? Ajouts.data() : Corps.data();
  }

  void Oublier() {
    RemplacerEnregistrements({}, {});
    Libres = {};
    Chiffreurs = {};
    Contexte = nullptr;
    Encodage = nullptr;
    ClasseFormateur = nullptr;
  }
  void Oublier(uint32_t ANumero) {
    if (!Enregistrements.empty() || Lecture) Changes.insert(ANumero);
  }
  void RemplacerEnregistrements(std::span<const uint8_t> ACorps, std::vector<TEnregistrement> AEnregistrements) {
    SessionEcrite = 0;
    OrdreConnu = false;
    PositionsValides = false;
    Corps.assign(ACorps.begin(), ACorps.end());
    Ajouts.clear();
    RemplacerPlaces(std::move(AEnregistrements));
  }
  // New places of the records, in Corps and Ajouts as they stand; the
  // former list's block serves the next write (Libres).
  void RemplacerPlaces(std::vector<TEnregistrement> AEnregistrements) {
    std::swap(Enregistrements, AEnregistrements);
    Libres = std::move(AEnregistrements);
    Changes.clear();
    Index.clear();
    PositionsValides = false;
  }
  // Where each record lies in the body just written, and the place of each
  // article by number: valid while every record is kept and the article
  // numbers are dense (they are places in the table).
  void ReleverPositions() {
    PositionsValides = false;
    const size_t nombre = Enregistrements.size();
    Positions.resize(nombre);
    uint32_t plusGrand = 0;
    int64_t position = 0;
    for (size_t k = 0; k < nombre; ++k) {
      const TEnregistrement& enregistrement = Enregistrements[k];
      if (enregistrement.Taille == 0) return;
      Positions[k] = position;
      position += enregistrement.Taille;
      plusGrand = std::max(plusGrand, enregistrement.Numero);
    }
    if (plusGrand > 4 * nombre + 1024) return;
    PlaceParNumero.assign(static_cast<size_t>(plusGrand) + 1, 0);
    for (size_t k = 0; k < nombre; ++k) PlaceParNumero[Enregistrements[k].Numero] = static_cast<uint32_t>(k + 1);
    TailleEcrite = position;
    PositionsValides = true;
  }
  // A list for a write's places, empty, from a block kept when there is one.
  static std::vector<TEnregistrement> ListeVide(std::vector<TEnregistrement>& ALibre, size_t ANombre) {
    std::vector<TEnregistrement> liste = std::move(ALibre);
    ALibre = {};
    liste.clear();
    liste.reserve(ANombre);
    return liste;
  }
  // Before a write looks records up: a few changes are looked for in a
  // list rather than hashed for every record.
  // Their low bits in a mask, so that most numbers are answered at once.
  void PreparerRecherche() {
    ChangesPeu.clear();
    MasqueChanges = 0;
    if (Changes.size() > kChangesCherchesEnListe) return;
    ChangesPeu.assign(Changes.begin(), Changes.end());
    for (const uint32_t numero : ChangesPeu) MasqueChanges |= uint64_t{1} << (numero & 63);
  }
  bool EstChange(uint32_t ANumero) const {
    if (Changes.size() <= kChangesCherchesEnListe)
      return ((MasqueChanges >> (ANumero & 63)) & 1) != 0 &&
             std::find(ChangesPeu.begin(), ChangesPeu.end(), ANumero) != ChangesPeu.end();
    return Changes.contains(ANumero);
  }
  // The record of ANumero still valid, nullptr when none; ASuivant, the
  // place where the next one is looked for first, moves past its place.
  const TEnregistrement* Trouver(uint32_t ANumero, size_t& ASuivant) {
    if (Enregistrements.empty()) return nullptr;
    size_t indice = ASuivant;
    if (indice >= Enregistrements.size() || Enregistrements[indice].Numero != ANumero) {
      // Another order than the last write's (articles added or removed):
      // the places by number, made once.
      if (Index.empty()) {
        Index.reserve(Enregistrements.size());
        for (size_t k = 0; k < Enregistrements.size(); ++k) Index.emplace(Enregistrements[k].Numero, k);
      }
      const auto trouve = Index.find(ANumero);
      if (trouve == Index.end()) return nullptr;
      indice = trouve->second;
    }
    ASuivant = indice + 1;
    const TEnregistrement& enregistrement = Enregistrements[indice];
    return enregistrement.Taille > 0 && !EstChange(ANumero) ? &enregistrement : nullptr;
  }

  // The records a read keeps, ACorps their bytes as read: the articles it
  // changed or removed meanwhile stay stale.
  void TenirLus(std::span<const uint8_t> ACorps, std::vector<TEnregistrement> AEnregistrements) {
    std::unordered_set<uint32_t> changes = std::move(Changes);
    RemplacerEnregistrements(ACorps, std::move(AEnregistrements));
    Changes = std::move(changes);
  }

  bool Actif = false;
  bool HookPose = false;
  // While the table's records are read (TenirLus follows).
  bool Lecture = false;
  std::array<IPtr<IChiffreur>, 5> Chiffreurs;
  IPtr<IContexteSerialisation> Contexte;
  const TEncoding* Encodage = nullptr;
  // The formatter's own class: a reader of another layout than the writer's
  // reads other bytes.
  const std::type_info* ClasseFormateur = nullptr;
  static constexpr size_t kChangesCherchesEnListe = 16;

  std::vector<uint8_t> Corps;
  std::vector<uint8_t> Ajouts;
  std::vector<TEnregistrement> Enregistrements;
  // Blocks of former lists of places, for the next write's.
  std::vector<TEnregistrement> Libres;
  // The stream into shared bytes the last write's body went into (its
  // Session; 0 for any other) and where the body began there: written over
  // those bytes again (TFluxOctetsPartages::Recycler), the records left at
  // their place are taken back there instead of copied.
  uint64_t SessionEcrite = 0;
  int64_t DebutEcrit = -1;
  // Enregistrements holds every article of the table in its order by Ident,
  // as the last write found them: no article added or removed since.
  bool OrdreConnu = false;
  // ReleverPositions's: the offset of each place's record in the last
  // write's body, the body's size, and each article's place plus one by
  // number (0: none), so that a write over that body after a few changes
  // visits only the records changed.
  std::vector<int64_t> Positions;
  std::vector<uint32_t> PlaceParNumero;
  int64_t TailleEcrite = 0;
  bool PositionsValides = false;
  // The articles changed since the last write: their records are stale.
  std::unordered_set<uint32_t> Changes;
  // The last write's stale records, by place, with the bytes before each.
  std::vector<std::pair<size_t, int64_t>> Perimes;
  // Changes as a list while they are few (PreparerRecherche).
  std::vector<uint32_t> ChangesPeu;
  uint64_t MasqueChanges = 0;
  // The places of Enregistrements by article number, once needed.
  std::unordered_map<uint32_t, size_t> Index;
};

void TNetXi::ConserverEnregistrementsEcrits(bool AConserver) {
  if (!AConserver) {
    if (FEcrits) {
      FEcrits->Actif = false;
      FEcrits->Oublier();
    }
    return;
  }
  if (FTable == nullptr) return;
  if (!FEcrits) FEcrits = std::make_shared<TEnregistrementsEcrits>();
  if (!FEcrits->HookPose) {
    FTable->AjouterHook(new TEnregistrementsEcrits::THook(FTable, FEcrits));
    FEcrits->HookPose = true;
  }
  FEcrits->Actif = true;
}

std::array<IPtr<IChiffreur>, 5> TNetXi::ChiffreursEnregistrements(bool AStocke) {
  // The record's cipher, then the fields' on both sides of their conversion
  // (the table's, the file's).
  const TypeInfosArticle& infos = GetInfosArticle();
  // A provider without one kind of cipher refuses it: none then.
  const auto chiffreur = [AStocke](IFournisseurChiffreurs& AFournisseur, bool ASensible) -> IPtr<IChiffreur> {
    try {
      return ASensible ? AFournisseur.GetChiffreurSensible(AStocke) : AFournisseur.GetChiffreurNormal(AStocke);
    } catch (const Exception&) {
      return nullptr;
    }
  };
  std::array<IPtr<IChiffreur>, 5> chiffreurs;
  if (infos.PersistanceChiffree) chiffreurs[0] = infos.Chiffreur(AStocke);
  chiffreurs[1] = chiffreur(FTable->GetFournisseurChiffreurs(), false);
  chiffreurs[2] = chiffreur(FTable->GetFournisseurChiffreurs(), true);
  if (infos.ChiffreurBase) {
    chiffreurs[3] = chiffreur(*infos.ChiffreurBase, false);
    chiffreurs[4] = chiffreur(*infos.ChiffreurBase, true);
  }
  return chiffreurs;
}

TNetXi::TEnregistrementsEcrits* TNetXi::EnregistrementsEcritsPour(IFormatter& AFormateur) {
  if (!FEcrits || !FEcrits->Actif || FObservateurVerification || FTable == nullptr) return nullptr;
  TStream* const flux = AFormateur.GetFlux();
  if (flux == nullptr || (flux->EnMemoire() == nullptr && dynamic_cast<TFluxOctetsPartages*>(flux) == nullptr))
    return nullptr;
  std::array<IPtr<IChiffreur>, 5> chiffreurs = ChiffreursEnregistrements(false);
  TEnregistrementsEcrits& ecrits = *FEcrits;
  const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
  const std::type_info& classe = typeid(AFormateur);
  if (ecrits.Chiffreurs != chiffreurs || ecrits.Contexte != contexte || ecrits.Encodage != AFormateur.GetEncodage() ||
      ecrits.ClasseFormateur == nullptr || *ecrits.ClasseFormateur != classe) {
    ecrits.Oublier();
    ecrits.Chiffreurs = std::move(chiffreurs);
    ecrits.Contexte = contexte;
    ecrits.Encodage = AFormateur.GetEncodage();
    ecrits.ClasseFormateur = &classe;
  }
  return &ecrits;
}

namespace {

// What a kept-records write needs of its stream, a memory stream or one into
// shared bytes: the bytes written, and the bytes left behind the end by the
// block it was recycled from (only the latter has any).
const uint8_t* OctetsEcritsNetXi(TMemoryStream& AFlux) { return AFlux.Memory(); }
const uint8_t* OctetsEcritsNetXi(TFluxOctetsPartages& AFlux) { return AFlux.Octets().data(); }
uint64_t SessionNetXi(TMemoryStream&) { return 0; }
uint64_t SessionNetXi(TFluxOctetsPartages& AFlux) { return AFlux.Session(); }
uint64_t SessionRepriseNetXi(TMemoryStream&) { return 0; }
uint64_t SessionRepriseNetXi(TFluxOctetsPartages& AFlux) { return AFlux.SessionReprise(); }
int64_t OctetsReprisNetXi(TMemoryStream&) { return 0; }
int64_t OctetsReprisNetXi(TFluxOctetsPartages& AFlux) { return AFlux.OctetsRepris(); }
bool ReprendreNetXi(TMemoryStream&, int64_t) { return false; }
bool ReprendreNetXi(TFluxOctetsPartages& AFlux, int64_t ACount) { return AFlux.Reprendre(ACount); }

}  // namespace

// ANumeros empty: the articles of the kept records, in their order.
void TNetXi::EcrireArticlesConserves(IFormatter& AFormateur, TEnregistrementsEcrits& AEcrits,
                                     const std::vector<uint32_t>& ANumeros, IPtr<IResultat>& AErreur) {
  using TEnregistrement = TEnregistrementsEcrits::TEnregistrement;
  // Made for each of the two kinds of stream EnregistrementsEcritsPour
  // takes, so that their calls are direct.
  const auto ecrireDans = [&](auto& flux) {
    const int64_t debutCorps = flux.GetPosition();
    // Kept only when the records go one after the other at the end of the
    // stream, so that copies write exactly what was written.
    bool contigus = debutCorps >= 0 && debutCorps == flux.GetSize();
    std::vector<TEnregistrement>& places = AEcrits.Enregistrements;
    AEcrits.PreparerRecherche();
    // The same articles in the same order as the last write (the usual case
    // after a few changes; ANumeros empty: known to be): its list of places
    // is brought up to date where it stands, and only the records to encode
    // again (stale or not kept: Perimes, each with the bytes of the records
    // before it) are visited after this one walk. Else a new list is made,
    // the records looked up by number.
    bool memeOrdre = !places.empty() && (ANumeros.empty() || places.size() == ANumeros.size());
    if (memeOrdre && !ANumeros.empty())
      memeOrdre = std::equal(ANumeros.begin(), ANumeros.end(), places.begin(),
                             [](uint32_t ANumero, const TEnregistrement& APlace) { return ANumero == APlace.Numero; });
    std::vector<std::pair<size_t, int64_t>>& perimes = AEcrits.Perimes;
    perimes.clear();
    int64_t tailleAncienne = 0;
    const bool peuDeChanges = AEcrits.Changes.size() <= TEnregistrementsEcrits::kChangesCherchesEnListe;
    if (memeOrdre && ANumeros.empty() && AEcrits.PositionsValides && peuDeChanges) {
      // The order known and every record kept: the stale ones are the
      // changed articles'.
      for (const uint32_t numero : AEcrits.ChangesPeu) {
        const uint32_t place = numero < AEcrits.PlaceParNumero.size() ? AEcrits.PlaceParNumero[numero] : 0;
        if (place != 0) perimes.emplace_back(place - 1, AEcrits.Positions[place - 1]);
      }
      std::sort(perimes.begin(), perimes.end());
      tailleAncienne = AEcrits.TailleEcrite;
    } else if (memeOrdre) {
      const uint64_t masque = AEcrits.MasqueChanges;
      const TEnregistrement* const debut = places.data();
      const size_t nombre = places.size();
      for (size_t k = 0; k < nombre; ++k) {
        const TEnregistrement& place = debut[k];
        const bool change = peuDeChanges
                                ? ((masque >> (place.Numero & 63)) & 1) != 0 && AEcrits.EstChange(place.Numero)
                                : AEcrits.EstChange(place.Numero);
        if (place.Taille == 0 || change) perimes.emplace_back(k, tailleAncienne);
        tailleAncienne += place.Taille;
      }
    }
    // Written over the bytes the last write left at the same place: the
    // records unchanged are already where they go, and taken back there, up
    // to the first one of another size.
    bool enPlace = memeOrdre && contigus && AEcrits.SessionEcrite != 0 &&
                   SessionRepriseNetXi(flux) == AEcrits.SessionEcrite && debutCorps == AEcrits.DebutEcrit &&
                   OctetsReprisNetXi(flux) >= tailleAncienne;
    std::vector<TEnregistrement> gardes;
    if (!memeOrdre) gardes = TEnregistrementsEcrits::ListeVide(AEcrits.Libres, ANumeros.size());
    // The kept records not written yet, to go at the stream's position: a
    // run of bytes already in place to take back, or of bytes of one source
    // to copy (followed here, not asked for each record).
    const uint8_t* suite = nullptr;
    int64_t tailleSuite = 0;
    int64_t aReprendre = 0;
    const auto ecrireSuite = [&] {
      if (aReprendre > 0 && !ReprendreNetXi(flux, aReprendre))
        throw EExceptionEcritureFichier(ErreurTexteNetXi(ChargerChaineRessource(NetXi_RS_ErreurNombreArticlesEcrits)));
      if (tailleSuite > 0) flux.WriteBuffer(suite, tailleSuite);
      aReprendre = 0;
      tailleSuite = 0;
    };
    const auto ajouterGarde = [&](const TEnregistrement& AGarde) {
      const uint8_t* const octets = AEcrits.Source(AGarde) + AGarde.Debut;
      if (tailleSuite > 0 && octets == suite + tailleSuite) {
        tailleSuite += AGarde.Taille;
      } else {
        ecrireSuite();
        suite = octets;
        tailleSuite = AGarde.Taille;
      }
    };
    bool nonGardes = false;
    // Encodes article ANumero at the position and answers its place: in
    // Ajouts when written whole, leaving the encoding as it found it (else
    // not kept). ATailleAncienne: the size of the record the last write put
    // at this place (0: unknown).
    const auto encoder = [&](uint32_t ANumero, int32_t AOrdre, int64_t ATailleAncienne) -> TEnregistrement {
      ecrireSuite();
      const int64_t debut = flux.GetPosition();
      IPtr<IResultat> erreur = EcrireArticleCorps(AFormateur, ANumero, AOrdre);
      const int64_t fin = flux.GetPosition();
      if (fin != flux.GetSize()) contigus = false;
      // Past a record of another size, the last write's bytes are no longer
      // at the places that follow.
      if (fin - debut != ATailleAncienne) enPlace = false;
      const bool garder = !erreur && debut < fin && AFormateur.GetEncodage() == AEcrits.Encodage;
      AjouterErreurEcritureArticle(erreur, AErreur);
      if (!garder || !contigus) {
        nonGardes = true;
        return {ANumero, 0, 0};
      }
      const TEnregistrement garde{ANumero, static_cast<int64_t>(AEcrits.Ajouts.size()), fin - debut, true};
      AEcrits.Ajouts.insert(AEcrits.Ajouts.end(), OctetsEcritsNetXi(flux) + debut, OctetsEcritsNetXi(flux) + fin);
      return garde;
    };
    if (memeOrdre) {
      size_t k = 0;
      size_t prochain = 0;
      // In place, from stale record to stale record.
      for (int64_t pris = 0; enPlace && prochain < perimes.size(); ++prochain) {
        const auto [indice, avant] = perimes[prochain];
        aReprendre += avant - pris;
        TEnregistrement& place = places[indice];
        pris = avant + place.Taille;
        place = encoder(place.Numero, static_cast<int32_t>(indice + 1), place.Taille);
        k = indice + 1;
        if (enPlace && prochain + 1 == perimes.size()) aReprendre += tailleAncienne - pris;
      }
      if (enPlace && perimes.empty()) aReprendre = tailleAncienne;
      // Copied, the rest, once a record of another size moved them.
      for (; !enPlace && k < places.size(); ++k) {
        TEnregistrement& place = places[k];
        if (prochain < perimes.size() && perimes[prochain].first == k) {
          ++prochain;
          place = encoder(place.Numero, static_cast<int32_t>(k + 1), place.Taille);
        } else {
          ajouterGarde(place);
        }
      }
    } else {
      size_t suivant = 0;
      int32_t ordre = 0;
      for (const uint32_t numero : ANumeros) {
        ++ordre;
        if (const TEnregistrement* garde = AEcrits.Trouver(numero, suivant)) {
          ajouterGarde(*garde);
          gardes.push_back(*garde);
          continue;
        }
        gardes.push_back(encoder(numero, ordre, 0));
      }
    }
    ecrireSuite();
    if (!contigus || flux.GetPosition() != flux.GetSize()) {
      AEcrits.RemplacerEnregistrements({}, {});
      return;
    }
    if (memeOrdre) {
      AEcrits.Changes.clear();
    } else {
      AEcrits.RemplacerPlaces(std::move(gardes));
    }
    AEcrits.SessionEcrite = SessionNetXi(flux);
    AEcrits.DebutEcrit = debutCorps;
    AEcrits.OrdreConnu = true;
    // Written in place throughout, every record of the same size: each lies
    // where it did.
    const bool positionsGardees = enPlace && !nonGardes && AEcrits.PositionsValides;
    // The records added stay beside the body kept while they are a small
    // share of it; past that share (or with no body kept yet), this write's
    // body is kept whole instead, the places made from the records' sizes
    // (all forgotten when one was not kept: its size is not known).
    if (AEcrits.Corps.empty() || AEcrits.Ajouts.size() > AEcrits.Corps.size() / kPartAjoutsEnregistrementsEcrits) {
      if (nonGardes) {
        AEcrits.RemplacerEnregistrements({}, {});
        return;
      }
      int64_t debut = 0;
      for (TEnregistrement& place : AEcrits.Enregistrements) {
        place.Debut = debut;
        place.DansAjouts = false;
        debut += place.Taille;
      }
      AEcrits.Corps.assign(OctetsEcritsNetXi(flux) + debutCorps, OctetsEcritsNetXi(flux) + flux.GetSize());
      AEcrits.Ajouts.clear();
    }
    if (!positionsGardees) AEcrits.ReleverPositions();
  };
  TStream& cible = *AFormateur.GetFlux();
  if (TMemoryStream* const memoire = cible.EnMemoire())
    ecrireDans(*memoire);
  else
    ecrireDans(static_cast<TFluxOctetsPartages&>(cible));
}

// ---- TNetXi ----

TNetXi::TNetXi(IInterface* ANetBase, TBaseXi* ABaseXi, TXiClientServeur_* ATable, String ANom,
               IPtr<ISignalModificationBase> ASignal, std::vector<uint32_t> AVersion, int32_t ATailleMoyenneArticle,
               bool ACacheServeurOptimise, TypeInfosArticle AInfos, IPtr<ISerialisateurParametre> ASerialisateur)
    : TImplemente(ANetBase, std::move(ANom), std::move(AVersion), std::move(AInfos), std::move(ASerialisateur)),
      FTable(ATable),
      FBaseXi(ABaseXi),
      FSignal(std::move(ASignal)),
      FNbRecordsParChunk(std::max(16384 / (std::max(ATailleMoyenneArticle, 0) + 4), 1)),
      FCacheServeurOptimise(ACacheServeurOptimise) {
  if (EstPersistanceDeLaTable()) {
    FPersistanceTable = Creer<TPersistanceDeNetXi>(this);
    FTable->SetPersistance(FPersistanceTable);
  }
}

TNetXi::~TNetXi() {
  LibererEnregistrementNet(FEnregistrementNetLibre.exchange(nullptr));
  if (!FPersistanceTable) return;
  if (FTable->GetPersistance().Get() == static_cast<IPersistanceXi*>(FPersistanceTable.Get()))
    FTable->SetPersistance(nullptr);
  FPersistanceTable->Couper();
}

TCustomXi* TNetXi::GetCustomXi() { return FTable; }

bool TNetXi::EstPersistanceDeLaTable() const {
  if (FTable == nullptr) return false;
  IInfosNetBase* const infos = GetInfosNetBase();
  return !infos || (infos->GetOptionsOuverture() & kOptionOuvertureDetachee) == 0;
}

bool TNetXi::LectureEnCours() const {
  IInfosNetBase* const infos = GetInfosNetBase();
  return infos && EtatNetBaseDans(infos->GetEtatsNumerotes(), kEtatNetBaseChargementContenu);
}

int32_t TNetXi::GetNbArticles() { return FTable != nullptr ? FTable->GetNbArticles() : 0; }

String TNetXi::GetNomClasseXi() { return FTable != nullptr ? FTable->ClassName() : String(); }

String TNetXi::TexteArticleInexistant() { return Format(NetXi_RS_ArticleInexistant, GetNom(), ClassName()); }

void TNetXi::ActiverEnvoiPartiel() {
  TCustomNetTable::ActiverEnvoiPartiel();
  FEnsemblePartiel.clear();
}

void TNetXi::DesactiverEnvoiPartiel() {
  FEnsemblePartiel.clear();
  TCustomNetTable::DesactiverEnvoiPartiel();
}

void TNetXi::Signaler() {
  if (FSignal) FSignal->SignalerModification();
}

String TNetXi::TexteHookRefus() const {
  const THookXi* hook = FTable->GetHookRefus();
  if (hook == nullptr) return String();
  if (const auto* index = dynamic_cast<const TIndexXi*>(hook)) return index->ToString();
  return String();
}

std::vector<uint8_t> TNetXi::ConvertirChiffrementNonVide(const std::vector<uint8_t>& AValeur,
                                                         TypeSensibiliteDonnees ASensibilite,
                                                         TypeSensibiliteDonnees AStockeeAvec, bool AVersFichier) const {
  const IPtr<IChiffreur> chiffreurTable =
      ChiffreurDeSensibilite(FTable->GetFournisseurChiffreurs(), ASensibilite, false);
  const IPtr<IFournisseurChiffreurs>& fournisseurFichier = GetInfosArticle().ChiffreurBase;
  // Written with the base's current cipher, read with the stored one (the
  // old keys while they change).
  const IPtr<IChiffreur> chiffreurFichier =
      fournisseurFichier ? ChiffreurDeSensibilite(*fournisseurFichier, AVersFichier ? ASensibilite : AStockeeAvec,
                                                  !AVersFichier)
                         : nullptr;
  IChiffreur& table = ChiffreurNonNul(chiffreurTable);
  IChiffreur& fichier = ChiffreurNonNul(chiffreurFichier);
  if (AVersFichier) return ConvertirValeurChiffree(AValeur, table, fichier, false);
  return ConvertirValeurChiffree(AValeur, fichier, table,
                                 OptionsLibrairies().netbase.VerifierDechiffrementALaLecture);
}

// ---- Net records ----

void EffacerFluxEnClair(TMemoryStream& AFlux) {
  const int64_t taille = AFlux.GetSize();
  if (taille > 0) {
    AFlux.SetPosition(0);
    std::memset(AFlux.EcrireEnPlace(taille), 0, static_cast<size_t>(taille));
  }
  AFlux.SetSize(0);
}

void TNetXi::EcrireEnregistrementNet(IFormatter& AFormateur, TConteneurParametre* ANet) {
  ConvertirEchecNetXi<EExceptionEcritureFichier>([&] {
    if (!GetInfosArticle().PersistanceChiffree) {
      EcrireValeurSeule(*GetSerialisateur(), ANet, AFormateur, TFSTout::Classe(), false);
      return;
    }
    const IPtr<IChiffreur> chiffreur = GetInfosArticle().Chiffreur(false);
    if (!chiffreur) throw EExceptionEcritureFichier(ErreurTexteNetXi(ChargerChaineRessource(NetXi_RS_ChiffreurAbsent)));
    // The work stream keeps its block from one record to the next (emptied,
    // not freed: the record is no longer grown from nothing each time); the
    // record in clear is wiped from it however the write ends.
    TMemoryStream& flux = *GetFluxTravail();
    EffacerFluxEnClair(flux);
    try {
      const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
      // Kept over the work stream: only set up again for another encoding.
      TFormateurBinaireLocal& travail = GetFormateurTravail()->Reprendre(contexte);
      if (AFormateur.GetEncodage() != travail.GetEncodage()) travail.SetEncodage(AFormateur.GetEncodage());
      EcrireValeurSeule(*GetSerialisateur(), ANet, travail, TFSTout::Classe(), false);
      AFormateur.EcrireBytes(chiffreur->ChiffrerTampon(flux.Memory(), static_cast<int32_t>(flux.GetSize())));
    } catch (...) {
      EffacerFluxEnClair(flux);
      throw;
    }
    EffacerFluxEnClair(flux);
  });
}

void TNetXi::LireEnregistrementNet(IFormatter& AFormateur, TConteneurParametre* ANet) {
  ConvertirEchecNetXi<EExceptionLectureFichier>([&] {
    if (!GetInfosArticle().PersistanceChiffree) {
      LireValeurSeule(*GetSerialisateur(), ANet, AFormateur, TFSTout::Classe(), false);
      VerifierBooleensNet(ANet);
      return;
    }
    const IPtr<IChiffreur> chiffreur = GetInfosArticle().Chiffreur(true);
    if (!chiffreur) throw EExceptionLectureFichier(ErreurTexteNetXi(ChargerChaineRessource(NetXi_RS_ChiffreurAbsent)));
    // The byte-array reader checks the length against what remains.
    const std::vector<uint8_t> chiffre = AFormateur.LireBytes();
    const std::vector<uint8_t> clair = chiffreur->Dechiffrer(chiffre);
    TMemoryStream& flux = *GetFluxTravail();
    flux.Clear();
    try {
      if (!clair.empty()) flux.WriteBuffer(clair.data(), static_cast<int64_t>(clair.size()));
      flux.SetPosition(0);
      const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
      TFormateurBinaireLocal& travail = GetFormateurTravail()->Cibler(flux, contexte);
      travail.SetEncodage(AFormateur.GetEncodage());
      LireValeurSeule(*GetSerialisateur(), ANet, travail, TFSTout::Classe(), false);
      if (flux.GetPosition() != flux.GetSize())
        throw EExceptionLectureFichier(ErreurTexteNetXi(ChargerChaineRessource(NetXi_RS_OctetsApresEnregistrement)));
      VerifierBooleensNet(ANet);
    } catch (...) {
      flux.Clear();
      throw;
    }
    flux.Clear();
  });
}

void TNetXi::VerifierBooleensNet(const TConteneurParametre* ANet) {
  if (!BooleensValides(FBooleensNet, ANet->GetAdresseValeur()))
    throw EExceptionLectureFichier(ErreurTexteNetXi(Format(NetXi_RS_BooleenInvalide, GetNom())));
}

void TNetXi::EnregistrementNetArticle(uint32_t ANumero, uint32_t& AIdent, TConteneurParametre* ANet) {
  AIdent = 0;
  const void* contenu = ANumero != 0 && FTable != nullptr ? FTable->GetContenuArticle(ANumero) : nullptr;
  if (contenu == nullptr) return;
  // The record is already clear (PrendreEnregistrementNetCommande's): it
  // is converted into without being cleared again.
  if (IPtr<IResultat> erreur = ConvertirArticleEnNet(contenu, ANet->GetAdresseValeur(), 0, ANumero))
    erreur->CreerException()->Lever();
  AIdent = FTable->GetIdent(ANumero);
}

TConteneurParametre* TNetXi::PrendreEnregistrementNetCommande() {
  if (TConteneurParametre* libre = FEnregistrementNetLibre.exchange(nullptr)) return libre;
  return CreerEnregistrementNet();
}

void TNetXi::RendreEnregistrementNetCommande(TConteneurParametre* AEnregistrement) {
  if (AEnregistrement == nullptr) return;
  // Cleared now: the texts of a command gone are not kept alive.
  EffacerEnregistrementNet(AEnregistrement);
  LibererEnregistrementNet(FEnregistrementNetLibre.exchange(AEnregistrement));
}

// ---- Writing ----

void TNetXi::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (GetEnvoiPartiel()) {
    // Only the Idents that still have an article are written: the count
    // must announce exactly the records that follow.
    FNbArticlesCorps = 0;
    for (const uint32_t ident : FEnsemblePartiel)
      if (FTable != nullptr && FTable->ChercherNumeroParIdent(ident) != 0) ++FNbArticlesCorps;
  } else {
    FNbArticlesCorps = GetNbArticles();
  }
  TCustomNetTable::Serialiser(AFormateur, AFormat);
}

IPtr<IResultat> TNetXi::SerialiserEntete(IFormatter& AFormateur) {
  ConvertirEchecNetXi<EExceptionEcritureFichier>([&] {
    AFormateur.EcrireCardinal(FTable != nullptr ? FTable->GetCompteurIdent() : 0);
    AFormateur.EcrireInteger(FNbArticlesCorps);
  });
  return nullptr;
}

void TNetXi::AjouterErreurEcritureArticle(const IPtr<IResultat>& AErreurArticle, IPtr<IResultat>& AErreur) {
  // The table's name is made only for an article that failed: most do not.
  if (AErreurArticle) AjouterErreurFormateeResultat(AErreurArticle, AErreur, NetXi_RS_ErreurEcritureDonnees, GetNom());
}

IPtr<IResultat> TNetXi::SerialiserDonnees(IFormatter& AFormateur) {
  IPtr<IResultat> erreur;
  if (FTable == nullptr) return erreur;
  if (GetEnvoiPartiel()) {
    // std::set walks the Idents in ascending order.
    int32_t ordre = 0;
    for (const uint32_t ident : FEnsemblePartiel) {
      const uint32_t numero = FTable->ChercherNumeroParIdent(ident);
      if (numero == 0) continue;
      AjouterErreurEcritureArticle(EcrireArticleCorps(AFormateur, numero, ++ordre), erreur);
    }
    return erreur;
  }
  // An empty table has no record to keep: its ciphers are not even asked.
  TEnregistrementsEcrits* const ecrits = FNbArticlesCorps > 0 ? EnregistrementsEcritsPour(AFormateur) : nullptr;
  // No article added or removed since the last write: the kept records are
  // in the table's order still, and the table is not walked for it.
  if (ecrits != nullptr && ecrits->OrdreConnu && !ecrits->Enregistrements.empty() &&
      ecrits->Enregistrements.size() == static_cast<size_t>(FNbArticlesCorps)) {
    EcrireArticlesConserves(AFormateur, *ecrits, {}, erreur);
    return erreur;
  }
  const std::vector<uint32_t> numeros = FTable->ListerNumerosParIdent();
  if (ecrits != nullptr) {
    EcrireArticlesConserves(AFormateur, *ecrits, numeros, erreur);
  } else {
    int32_t ordre = 0;
    for (const uint32_t numero : numeros) AjouterErreurEcritureArticle(EcrireArticleCorps(AFormateur, numero, ++ordre), erreur);
  }
  if (static_cast<int32_t>(numeros.size()) != FNbArticlesCorps)
    throw EExceptionEcritureFichier(ErreurTexteNetXi(ChargerChaineRessource(NetXi_RS_ErreurNombreArticlesEcrits)));
  return erreur;
}

IPtr<IResultat> TNetXi::EcrireArticleCorps(IFormatter& AFormateur, uint32_t ANumero, int32_t AOrdre) {
  const int64_t avant = PositionFormateurNetXi(AFormateur);
  const void* contenu = ANumero != 0 ? FTable->GetContenuArticle(ANumero) : nullptr;
  if (contenu == nullptr) {
    ConvertirEchecNetXi<EExceptionEcritureFichier>([&] { AFormateur.EcrireInteger(kMarqueArticleNonEcrit); });
    IPtr<ITraceurArticleNonEcrit> traceur;
    if (FBaseXi != nullptr && FBaseXi->GetDictionnaireExtensions().TryGet(traceur)) {
      try {
        traceur->ArticleNonEcrit(FTable, ANumero);
      } catch (const Exception&) {
        // The tracer's failure does not stop the writing.
      }
    }
    return ErreurTexteNetXi(ChargerChaineRessource(NetXi_RS_ArticleInexistantAEcrire));
  }
  const uint32_t ident = FTable->GetIdent(ANumero);
  IPtr<IResultat> erreur;
  try {
    if (TXiClientServeur_::EstIdentLocal(ident)) {
      throw EExceptionSerialisationArticle(
          ErreurTexteNetXi(Format(NetXi_RS_ArticleLocalPour, FTable->ClassName())));
    }
    erreur = SerialiserArticle(contenu, GetBuffer(), 0, ANumero);
  } catch (const EExceptionSerialisationArticle& e) {
    erreur = ErreurTexteNetXi(e.Message());
  } catch (const Exception& e) {
    erreur = ErreurTexteNetXi(Format(NetXi_RS_ExceptionEgal, e.Message()));
  }
  ConvertirEchecNetXi<EExceptionEcritureFichier>(
      [&] { AFormateur.EcrireInteger(erreur ? kMarqueArticleNonEcrit : kMarqueArticleEcrit); });
  if (!erreur) EcrireEnregistrementNet(AFormateur, GetBuffer());
  if (FObservateurVerification) {
    FObservateurVerification->SurArticle(this, avant, PositionFormateurNetXi(AFormateur), ident, AOrdre,
                                         FNbArticlesCorps);
  }
  return erreur;
}

// ---- Reading ----

IPtr<IResultat> TNetXi::DeserialiserEntete(IFormatter& AFormateur) {
  uint32_t compteur = 0;
  ConvertirEchecNetXi<EExceptionLectureFichier>([&] {
    compteur = AFormateur.LireCardinal();
    // Each record takes at least its marker: a count the remaining bytes
    // cannot hold is refused before anything is read.
    FNbArticlesCorps = AFormateur.LireNombreElements(sizeof(int32_t));
  });
  if (FTable == nullptr) return nullptr;
  if (FTable->GetNbArticles() > 0 && FNbArticlesCorps != 0)
    throw EExceptionLectureFichier(ErreurTexteNetXi(Format(NetXi_RS_LectureTableNonVide, GetNom())));
  FTable->SetCompteurIdent(compteur);
  if (TStream* flux = AFormateur.GetFlux(); flux != nullptr && FNbArticlesCorps > 0) {
    const int64_t restant = flux->GetSize() - flux->GetPosition();
    FTable->ReserverArticles(FNbArticlesCorps, restant * kOctetsReservesParOctetRestant);
  }
  return nullptr;
}

TNetXi::TEnregistrementsEcrits* TNetXi::EnregistrementsLusPour(IFormatter& AFormateur) {
  // Only records a write would give again: read at the current version,
  // with no conversion or action after reading that may change an article
  // outside the table, under the ciphers a write takes (none rotating).
  if (!FEcrits || !FEcrits->Actif || !FActionsPostLecture.empty()) return nullptr;
  if (FConvertisseurs != nullptr && *FConvertisseurs != nullptr && !(*FConvertisseurs)->EstVide()) return nullptr;
  IInfosNetBase* const infos = GetInfosNetBase();
  if (infos == nullptr || infos->GetVersionFichierLu() != infos->GetVersionCourante()) return nullptr;
  if (ChiffreursEnregistrements(true) != ChiffreursEnregistrements(false)) return nullptr;
  return EnregistrementsEcritsPour(AFormateur);
}

IPtr<IResultat> TNetXi::DeserialiserDonnees(IFormatter& AFormateur) {
  IPtr<IResultat> erreur;
  if (FTable == nullptr) return erreur;
  using TEnregistrement = TEnregistrementsEcrits::TEnregistrement;
  // The records of the articles added as read, kept for the next full
  // write (ConserverEnregistrementsEcrits) when the body is in memory.
  TEnregistrementsEcrits* const lus = EnregistrementsLusPour(AFormateur);
  TMemoryStream* const flux = lus != nullptr ? AFormateur.GetFlux()->EnMemoire() : nullptr;
  std::vector<TEnregistrement> enregistrements;
  const int64_t debutCorps = flux != nullptr ? flux->GetPosition() : 0;
  if (flux != nullptr) {
    lus->RemplacerEnregistrements({}, {});
    lus->Lecture = true;
    enregistrements.reserve(static_cast<size_t>(FNbArticlesCorps));
  }
  struct TFinLecture {
    TEnregistrementsEcrits* Lus;
    ~TFinLecture() {
      if (Lus != nullptr && Lus->Lecture) {
        Lus->Lecture = false;
        Lus->RemplacerEnregistrements({}, {});
      }
    }
  } finLecture{flux != nullptr ? lus : nullptr};
  // The indexes may place the articles of the body all at once at its end.
  struct TLectureCorps {
    TXiClientServeur_* Table;
    ~TLectureCorps() {
      if (Table == nullptr) return;
      try {
        Table->TerminerLectureCorps();
      } catch (...) {
        // The read fails already: its own error goes on.
      }
    }
  } lectureCorps{FNbArticlesCorps > 0 ? FTable : nullptr};
  if (lectureCorps.Table != nullptr) FTable->DebuterLectureCorps();
  for (int32_t ordre = 1; ordre <= FNbArticlesCorps; ++ordre) {
    const int64_t debut = flux != nullptr ? flux->GetPosition() : 0;
    uint32_t telQuel = 0;
    IPtr<IResultat> erreurArticle = LireArticleCorps(AFormateur, ordre, telQuel);
    if (flux != nullptr && telQuel != 0 && !erreurArticle)
      enregistrements.push_back({telQuel, debut - debutCorps, flux->GetPosition() - debut});
    if (erreurArticle && (!erreur || erreur->NombreSousResultats() < kNombreMaxErreursCorps))
      AjouterErreurFormateeResultat(erreurArticle, erreur, NetXi_RS_ErreurChargement, GetNom());
  }
  if (lectureCorps.Table != nullptr) {
    lectureCorps.Table = nullptr;
    FTable->TerminerLectureCorps();
  }
  if (flux != nullptr) {
    const int64_t fin = flux->GetPosition();
    lus->Lecture = false;
    lus->TenirLus(std::span<const uint8_t>(flux->Memory() + debutCorps, static_cast<size_t>(fin - debutCorps)),
                  std::move(enregistrements));
  }
  return erreur;
}

IPtr<IResultat> TNetXi::LireArticleCorps(IFormatter& AFormateur, int32_t AOrdre, uint32_t& ATelQuel) {
  ATelQuel = 0;
  // The position matters only to the verification observer.
  const int64_t debut = FObservateurVerification ? PositionFormateurNetXi(AFormateur) : -1;
  int32_t marque = 0;
  ConvertirEchecNetXi<EExceptionLectureFichier>([&] { marque = AFormateur.LireInteger(); });
  if (marque == kMarqueArticleNonEcrit) {
    if (FObservateurVerification) FObservateurVerification->SurArticleManquant(this);
    if (IInfosNetBase* const infos = GetInfosNetBase()) infos->InclureEtat(kEtatNetBaseArticleNonEcrit);
    return ErreurTexteNetXi(Format(NetXi_RS_ArticleNonEcrit, GetNom()));
  }
  if (marque != kMarqueArticleEcrit)
    throw EExceptionLectureFichier(ErreurTexteNetXi(Format(NetXi_RS_CanaryNonVerifie, GetNom())));

  // The article is built in place in a new article of the table, given
  // back unless the table holds it (it has a number then), whatever happens.
  struct TArticleLuNetXi {
    TXiClientServeur_& Table;
    void* Contenu = nullptr;
    ~TArticleLuNetXi() {
      if (Contenu != nullptr && TCustomXi::NumeroDeContenu(Contenu) == 0) Table.AbandonnerArticlePrepare(Contenu);
    }
  } article{*FTable};
  IPtr<IResultat> erreur;
  try {
    LireEnregistrementNet(AFormateur, GetBuffer());
    for (const auto& action : FActionsPostLecture) action->Init();
    void* const net = GetBuffer()->GetAdresseValeur();
    // The record is read again before it is used again: its texts may move,
    // into an article built from it or by the conversion.
    bool construit = false;
    article.Contenu = FTable->PreparerArticleConstruit([&](void* AStockage) {
      construit = ConstruireArticleLu(net, AStockage);
      if (!construit) FTable->GetDescription().Construire(AStockage);
    });
    IPtr<IResultat> conversion;
    if (!construit) {
      InitialiserArticleLu(article.Contenu);
      conversion = ConvertirNetLuEnArticle(net, article.Contenu, 0);
    }
    const uint32_t ident = FTable->GetIdentContenu(article.Contenu);
    if (FObservateurVerification) {
      FObservateurVerification->SurArticle(this, debut, PositionFormateurNetXi(AFormateur), ident, AOrdre,
                                           FNbArticlesCorps);
    }
    if (conversion && Supports<IAbandonLectureArticle>(conversion)) return nullptr;
    AjouterErreurLectureArticleNetXi(conversion, erreur, *this);
    if (ident == 0) {
      AjouterErreurLectureArticleNetXi(ErreurTexteNetXi(Format(NetXi_RS_IdentZero, GetNom())), erreur, *this);
      return erreur;
    }
    if (ident > FTable->GetCompteurIdent()) FTable->SetCompteurIdent(ident);
    ATelQuel = AjouterArticleLu(article.Contenu, erreur);
  } catch (const EExceptionDeserialisationArticle& e) {
    AjouterErreurLectureArticleNetXi(ErreurTexteNetXi(e.Message()), erreur, *this);
  }
  return erreur;
}

void TNetXi::InitialiserArticleLu(void* AContenu) { FTable->InitialiserNouvelArticle(AContenu); }

uint32_t TNetXi::AjouterArticleLu(void* AContenu, IPtr<IResultat>& AErreur) {
  // A refused content is left as it is, so that its key can be made unique.
  uint32_t numero = FTable->AjouterArticlePrepare(AContenu);
  bool telQuel = true;
  if (numero == 0) {
    THookXi* hook = FTable->GetHookRefus();
    telQuel = false;
    if (hook != nullptr && hook->RendreCleUnique(AContenu)) numero = FTable->AjouterArticlePrepare(AContenu);
  }
  if (numero == 0) {
    AjouterErreurLectureArticleNetXi(ErreurTexteNetXi(Format(NetXi_RS_ErreurCreation, GetNom(), TexteHookRefus())),
                                     AErreur, *this);
    return 0;
  }
  // The table holds the prepared content itself.
  AjouterErreurLectureArticleNetXi(ControleApresAjout(GetBuffer(), numero, AContenu), AErreur, *this);
  for (const auto& action : FActionsPostLecture) {
    IPtr<IResultat> erreurAction;
    action->DoExecuter(erreurAction, numero);
    AjouterErreurLectureArticleNetXi(erreurAction, AErreur, *this);
  }
  return telQuel ? numero : 0;
}

IPtr<IResultat> TNetXi::ApresDeserialisation() {
  IPtr<IResultat> erreur = TCustomNetTable::ApresDeserialisation();
  if (FTable == nullptr) return erreur;
  // While commands are replayed (a correction's reread among them) the
  // managers only check: initial articles made now would meet the
  // journal's own creations.
  if (FBaseXi != nullptr) {
    IInfosNetBase* const infos = GetInfosNetBase();
    FBaseXi->CreerArticlesInitiaux(&typeid(*FTable), infos != nullptr && infos->RejeuCommandesEnCours());
  }
  if (FConvertisseurs != nullptr && *FConvertisseurs != nullptr) {
    AjouterErreurFormateeResultat((*FConvertisseurs)->TraiterPostTable(FTable->ClassType()), erreur,
                                  NetXi_RS_ErreurConvertisseursPostTable, GetNom());
  }
  return erreur;
}

// ---- Replaying commands ----

uint32_t TNetXi::NumeroArticleRejoue(uint32_t AIdent) {
  if (AIdent != 0 && FNumeroRejoue != 0) {
    const int64_t devine = static_cast<int64_t>(FNumeroRejoue) + AIdent - FIdentRejoue;
    // Idents are unique: the article found there with AIdent is the one.
    if (devine > 0 && devine <= std::numeric_limits<uint32_t>::max() &&
        FTable->GetIdent(static_cast<uint32_t>(devine)) == AIdent) {
      FIdentRejoue = AIdent;
      FNumeroRejoue = static_cast<uint32_t>(devine);
      return FNumeroRejoue;
    }
  }
  const uint32_t numero = FTable->ChercherNumeroParIdent(AIdent);
  if (numero != 0) {
    FIdentRejoue = AIdent;
    FNumeroRejoue = numero;
  }
  return numero;
}

IPtr<IResultat> TNetXi::AppliquerCommandeArticle(const TConteneurParametre* ANet, bool ACreation, uint32_t AIdent) {
  const bool lecture = LectureEnCours();
  uint32_t numero = 0;
  if (!ACreation) {
    numero = NumeroArticleRejoue(AIdent);
    if (numero == 0) return nullptr;
  }
  if (lecture && ACreation && FBaseXi != nullptr) {
    const TGestionArticlesInitiauxEtCommandes* gestion = FBaseXi->GetGestionArticlesInitiauxEtCommandes();
    if (gestion != nullptr && !gestion->CreationAutorisee(typeid(*FTable)))
      throw EExceptionLectureConflitCommandeCreationArticleInitial(ErreurTexteNetXi(GetNom()));
  }
  TBufferContenuXi contenu(*FTable, true);
  if (ACreation)
    FTable->InitialiserNouvelArticle(contenu.Contenu());
  else
    FTable->LireArticle(numero, contenu.Contenu());
  const IPtr<IResultat> conversion = DeserialiserArticle(ANet, contenu.Contenu(), 0);
  if (!lecture && ACreation && conversion) throw EExceptionArretClientNecessaire(conversion);
  if (!lecture) {
    try {
      if (ACreation)
        SurAvantCreationArticle(contenu.Contenu(), AIdent);
      else
        SurAvantModificationArticle(numero, contenu.Contenu());
    } catch (const Exception&) {
      // Replaying goes on whatever the observers say.
    }
  }
  if (ACreation) {
    numero = FTable->AjouterArticle(contenu.Contenu());
    if (numero == 0)
      return ErreurTexteNetXi(Format(NetXi_RS_TraiterCommandeErreurCreation, GetNom(), -FTable->GetCodeResultat()));
    if (AIdent > FTable->GetCompteurIdent()) FTable->SetCompteurIdent(AIdent);
    // Changes of the article just created follow it in a journal.
    if (AIdent != 0) {
      FIdentRejoue = AIdent;
      FNumeroRejoue = numero;
    }
  } else {
    if (AIdent > FTable->GetCompteurIdent()) FTable->SetCompteurIdent(AIdent);
    if (!FTable->ModifierAvecControle(numero, contenu.Contenu(), kModifReferenceSiValide))
      return ErreurTexteNetXi(Format(NetXi_RS_TraiterCommandeErreurModification, GetNom(), -FTable->GetCodeResultat()));
  }
  if (lecture) return ControleApresAjout(ANet, numero, FTable->GetContenuArticle(numero));
  try {
    if (ACreation)
      SurApresCreationArticle(numero);
    else
      SurApresModificationArticle(numero);
  } catch (const Exception&) {
    // As above.
  }
  return nullptr;
}

IPtr<IResultat> TNetXi::AppliquerCommandeSuppression(std::span<const uint32_t> ANumeros) {
  const bool lecture = LectureEnCours();
  if (!lecture) {
    try {
      SurAvantSuppressionArticles(ANumeros);
    } catch (const Exception&) {
      // Replaying goes on whatever the observers say.
    }
  }
  // The Xi table's own deletion: the body replays, it does not journal.
  if (!FTable->TCustomXi::SupprimerArticles(ANumeros)) {
    const int32_t code = -FTable->GetCodeResultat();
    return ErreurTexteNetXi(ANumeros.size() > 1 ? Format(NetXi_RS_TraiterCommandeErreurSuppressionMultiple, GetNom(), code)
                                           : Format(NetXi_RS_TraiterCommandeErreurSuppression, GetNom(), code));
  }
  if (!lecture) {
    try {
      SurApresSuppressionArticles(ANumeros);
    } catch (const Exception&) {
      // As above.
    }
  }
  return nullptr;
}

IPtr<IResultat> TNetXi::TraiterCommande(TCommandeModification& ACommande) {
  if (auto* article = TranstyperMemorise<TCommandeModificationArticleElementaire>(&ACommande)) {
    TArticleNetXiSerialise* contenu = article->GetArticle();
    if (contenu == nullptr) throw EArgumentException(ChargerChaineRessource(CommandesArticlesNetXi_RS_SansArticle));
    return AppliquerCommandeArticle(contenu->GetEnregistrement(), article->GetCreation(), contenu->GetIdent());
  }
  if (auto* suppression = dynamic_cast<TCommandeSuppressionArticles*>(&ACommande)) {
    // Every article named has gone here: nothing to delete.
    if (suppression->GetNumeros().empty()) return nullptr;
    return AppliquerCommandeSuppression(suppression->GetNumeros());
  }
  LeverErreurTranstypage();
}

// ---- IPersistanceXi ----

uint32_t TNetXi::CreerArticle(void* AContenu) {
  const uint32_t ident = FTable->GetCompteurIdent() + 1;
  FTable->SetIdentContenu(AContenu, ident);
  SurAvantCreationArticle(AContenu, ident);
  const uint32_t numero = FTable->AjouterArticle(AContenu);
  if (numero == 0) {
    const String texteHook = FTable->GetCodeResultat() == TCustomXi::kAjoutRefuse ? TexteHookRefus() : String();
    CreerResultatRefus<TResultatBaseCreationImpossible>(this, texteHook)->CreerException()->Lever();
  }
  FTable->SetCompteurIdent(ident);
  JournaliserCreation(numero);
  Signaler();
  SurApresCreationArticle(numero);
  FTable->LireArticle(numero, AContenu);
  return numero;
}

void TNetXi::ModifierArticle(uint32_t ANumero, void* AContenu) {
  ModifierArticleSansRelecture(ANumero, AContenu);
  FTable->LireArticle(ANumero, AContenu);
}

void TNetXi::ModifierArticleSansRelecture(uint32_t ANumero, const void* AContenu) {
  SurAvantModificationArticle(ANumero, AContenu);
  if (!FTable->ModifierAvecControle(ANumero, AContenu, kModifReferenceSiValide)) {
    const String texteHook =
        FTable->GetCodeResultat() == TCustomXi::kModificationRefusee ? TexteHookRefus() : String();
    CreerResultatRefus<TResultatBaseModificationImpossible>(this, texteHook)->CreerException()->Lever();
  }
  JournaliserModification(ANumero);
  Signaler();
  SurApresModificationArticle(ANumero);
}

void TNetXi::SupprimerArticles(std::span<const uint32_t> ANumeros) {
  // The deletion goes on when the observer raises; its exception is raised
  // afterwards.
  std::exception_ptr echecAvant;
  try {
    SurAvantSuppressionArticles(ANumeros);
  } catch (...) {
    echecAvant = std::current_exception();
  }
  // Built while the articles still exist.
  JournaliserSuppression(ANumeros);
  if (!FTable->TCustomXi::SupprimerArticles(ANumeros))
    CreerResultatRefus<TResultatBaseSuppressionImpossible>(this)->CreerException()->Lever();
  Signaler();
  SurApresSuppressionArticles(ANumeros);
  if (echecAvant) std::rethrow_exception(echecAvant);
}

// ---- TPersistanceBidonPourIdentsAuto ----

uint32_t TPersistanceBidonPourIdentsAuto::CreerArticle(void* AContenu) {
  FTable->SetIdentContenu(AContenu, FTable->NouvelIdent());
  const uint32_t numero = FTable->AjouterArticle(AContenu);
  if (numero == 0) {
    FTable->SetCompteurIdent(FTable->GetCompteurIdent() - 1);
    throw EExceptionCreationImpossible(FTable->ClassName());
  }
  FTable->LireArticle(numero, AContenu);
  return numero;
}

void TPersistanceBidonPourIdentsAuto::ModifierArticle(uint32_t ANumero, void* AContenu) {
  if (!FTable->ModifierAvecControle(ANumero, AContenu, kModifReferenceSiValide))
    throw EExceptionModificationImpossible(FTable->ClassName());
  FTable->LireArticle(ANumero, AContenu);
}

void TPersistanceBidonPourIdentsAuto::SupprimerArticles(std::span<const uint32_t> ANumeros) {
  if (!FTable->TCustomXi::SupprimerArticles(ANumeros))
    throw EExceptionArticleInexistant(FTable, ANumeros.empty() ? 0 : ANumeros[0]);
}

String TPersistanceBidonPourIdentsAuto::GetNom() { return FTable->ClassName() + u"_tmp"; }

namespace {

struct TInitialisationNetXi {
  TInitialisationNetXi() {
    QL_DECLARER_META_INFO_INTERFACE(IPersistanceXi);
    QL_DECLARER_META_INFO_INTERFACE(IAbandonLectureArticle);
    QL_DECLARER_META_INFO_INTERFACE(ITraceurArticleNonEcrit);
  }
} const InitialisationNetXi;

}  // namespace

}  // namespace ql
