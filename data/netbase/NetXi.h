// The body of a table's data block in the database file: a header (the
// table's ident counter and the number of records), then one record per
// article behind a marker word. The body converts each article between the
// table's record and the net record stored in the file, replays the
// modification commands of its table, and is the table's persistence
// delegate while the base is open, so that each change is journalled.
//
//   class TNetXiModele : public TNetXiType<TNetXiTrans, TModele, TModeleNet> {
//     IPtr<IResultat> NetEnArticle(const TModeleNet& ANet, TModele& AArticle) override;
//     IPtr<IResultat> ArticleEnNet(const TModele& AArticle, TModeleNet& ANet, uint32_t ANumero) override;
//     // Optional: the record just read from the file, its texts moved.
//     IPtr<IResultat> NetEnArticleEnDeplacant(TModeleNet&& ANet, TModele& AArticle) override;
//     // Optional: the same, the article constructed from it in place.
//     bool NetLuEnNouvelArticle(TModeleNet&& ANet, void* AStockage) override;
//   };
//
// A table body derives these from its two records' declarations, by field
// name, with TNetXiParNom (data/netbase/NetXiParNom.h), and writes none of them.
//
// A stored record holds no std::vector: a byte array is a
// TOctetsEnregistrementNet. A field type the generic serializer builder does
// not know (an enciphered text) is given to CreerSerialisateurParametre as a
// TSerialisateurTypeSpecial. The body's header reserves its table's articles
// (TCustomXi::ReserverArticles), bounded by the bytes left to read. Only the
// exact binary formatter classes let the record reader merge its field reads
// into one buffer read.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "data/netbase/EffacementNet.h"
#include "data/netdonnees/CustomNetTable.h"
#include "data/tables/I_GetCustomXi.h"
#include "data/tables/I_PersistanceXi.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "security/secrets/Type_NetChaineChiffree.h"

namespace ql {

QL_RESOURCESTRING(NetXi_RS_ErreurEcritureDonnees, u"Erreur écriture données de la table %s")
QL_RESOURCESTRING(NetXi_RS_ErreurNombreArticlesEcrits, u"Erreur nombre articles écrits")
QL_RESOURCESTRING(NetXi_RS_ArticleLocalPour, u"Article local pour %s")
QL_RESOURCESTRING(NetXi_RS_ExceptionEgal, u"Exception = %s")
QL_RESOURCESTRING(NetXi_RS_ArticleInexistantAEcrire, u"Demande écriture article inexistant")
QL_RESOURCESTRING(NetXi_RS_LectureTableNonVide, u"Lecture table contenant des articles %s")
QL_RESOURCESTRING(NetXi_RS_ErreurChargement, u"LireDonnee %s : Erreur chargement")
QL_RESOURCESTRING(NetXi_RS_ArticleNonEcrit, u"%s - Article non écrit")
QL_RESOURCESTRING(NetXi_RS_CanaryNonVerifie, u"%s - Canary article non vérifié (décalage ?)")
QL_RESOURCESTRING(NetXi_RS_ErreurConvertion, u"LireArticle %s : Erreur de convertion")
QL_RESOURCESTRING(NetXi_RS_BooleenInvalide, u"LireArticle %s : booléen invalide")
QL_RESOURCESTRING(NetXi_RS_IdentZero, u"LireArticle %s : Ident = 0")
QL_RESOURCESTRING(NetXi_RS_ErreurCreation, u"LireArticle %s : Erreur de création - %s")
QL_RESOURCESTRING(NetXi_RS_ErreurConvertisseursPostTable, u"Erreur convertisseurs PostTable %s")
QL_RESOURCESTRING(NetXi_RS_ArticleInexistant, u"Article inexistant %s (%s)")
QL_RESOURCESTRING(NetXi_RS_OctetsApresEnregistrement, u"Octets en trop après l'enregistrement chiffré")
QL_RESOURCESTRING(NetXi_RS_ChiffreurAbsent, u"Aucun chiffreur pour l'enregistrement chiffré")
QL_RESOURCESTRING(NetXi_RS_ExceptionActionPostLecture, u"Exception TActionPostLectureArticle.DoExecuter")
QL_RESOURCESTRING(NetXi_RS_TraiterCommandeErreurCreation, u"Impossible de créer un article (%s) - Erreur = %d")
QL_RESOURCESTRING(NetXi_RS_TraiterCommandeErreurModification, u"Impossible de modifier un article (%s) - Erreur = %d")
QL_RESOURCESTRING(NetXi_RS_TraiterCommandeErreurSuppressionMultiple,
                  u"Impossible de supprimer des articles (%s) - Erreur = %d")
QL_RESOURCESTRING(NetXi_RS_TraiterCommandeErreurSuppression,
                  u"Impossible de supprimer un article (%s) - Erreur = %d")

class TBaseXi;
class TDictionnaireConvertisseurs;
class TNetXi;
class TPersistanceDeNetXi;
class TXiClientServeur_;

// The markers in front of each article record: "ArTi" for a written
// article, "AnEc" for one that could not be written (nothing follows).
inline constexpr int32_t kMarqueArticleEcrit = 0x69547241;
inline constexpr int32_t kMarqueArticleNonEcrit = 0x63456E41;

// The database's change signal, raised after each creation, change or
// deletion made through a table body.
struct ISignalModificationBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0E5B7C39-6A21-4F84-9D3E-B1C8A27F5D60}");

  virtual void SignalerModification() = 0;
};

// The verification observer of a body (the base verifier): told of each
// article written or read, and of each article read as missing.
struct IObservateurVerificationNetXi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C3A81F62-0D4B-4E97-A5B2-76E9D10F3C48}");

  // APositionAvant: the stream position before the marker; APositionApres:
  // after the record; AOrdre from 1 among ANbArticles records.
  virtual void SurArticle(TNetXi* ANetXi, int64_t APositionAvant, int64_t APositionApres, uint32_t AIdent,
                          int32_t AOrdre, int32_t ANbArticles) = 0;
  virtual void SurArticleManquant(TNetXi* ANetXi) = 0;
};

// Marks an error a conversion answers to leave the article out silently.
struct IAbandonLectureArticle : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4400596D-8305-4A5E-9609-E67E28546F7B}");
};

class TErreurAbandonLectureArticle : public TImplemente<TErreur, IAbandonLectureArticle> {
  QL_CLASSE(TErreurAbandonLectureArticle, TErreur)

 public:
  using TImplemente::TImplemente;
};

// Told the table and the number of each article asked to be written that
// does not exist; a base of tables may hold one among its extensions.
struct ITraceurArticleNonEcrit : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{57353713-A0EE-43CC-AB5C-6BA7CD3A0E0D}");

  virtual void ArticleNonEcrit(TXiClientServeur_* ATable, uint32_t ANumero) = 0;
};

// An action run on every article read. Init makes it inactive; a subclass
// activates it when it has something to do for the article.
class TActionPostLectureArticle {
 public:
  explicit TActionPostLectureArticle(TBaseXi* ABaseXi) : FBaseXi(ABaseXi) {}
  virtual ~TActionPostLectureArticle() = default;

  virtual void Init() { FActif = false; }
  // When active, runs Executer for the article; its exception becomes an
  // error "Exception TActionPostLectureArticle.DoExecuter" and its message.
  void DoExecuter(IPtr<IResultat>& AErreur, uint32_t ANumeroArticle);

 protected:
  virtual void Executer(IPtr<IResultat>& AErreur, uint32_t ANumeroArticle) = 0;

  bool FActif = false;
  TBaseXi* FBaseXi;
};

class TNetXi : public TImplemente<TCustomNetTable, IPersistanceXi, IGetCustomXi> {
  QL_CLASSE(TNetXi, TCustomNetTable)

 public:
  // ANetBase: the database (not owned); ATable (not owned, may be none):
  // the table whose articles the body holds, of which the body becomes the
  // persistence delegate unless the database is a copy of another base.
  // ATailleMoyenneArticle sizes the records per chunk.
  TNetXi(IInterface* ANetBase, TBaseXi* ABaseXi, TXiClientServeur_* ATable, String ANom,
         IPtr<ISignalModificationBase> ASignal, std::vector<uint32_t> AVersion, int32_t ATailleMoyenneArticle,
         bool ACacheServeurOptimise, TypeInfosArticle AInfos, IPtr<ISerialisateurParametre> ASerialisateur);
  // Clears the table's persistence delegate when it set it.
  ~TNetXi() override;

  TXiClientServeur_* GetTable() const { return FTable; }
  // IGetCustomXi: its table, so that what names articles by Ident (array
  // results) finds the numbers of the base being read.
  TCustomXi* GetCustomXi() override;
  TBaseXi* GetBaseXi() const { return FBaseXi; }
  int32_t GetNbArticlesCorps() const { return FNbArticlesCorps; }
  int32_t GetNbRecordsParChunk() const { return FNbRecordsParChunk; }
  bool GetCacheServeurOptimise() const { return FCacheServeurOptimise; }

  // The Idents written when the body is sent partially.
  std::set<uint32_t>& GetEnsemblePartiel() { return FEnsemblePartiel; }
  void SetObservateurVerification(IPtr<IObservateurVerificationNetXi> AObservateur) {
    FObservateurVerification = std::move(AObservateur);
  }
  // The holder of the base's converters while it is read (may be none).
  void SetConvertisseurs(TDictionnaireConvertisseurs* const* AConvertisseurs) { FConvertisseurs = AConvertisseurs; }
  // Owned; run on every article read.
  void AjouterActionPostLecture(std::unique_ptr<TActionPostLectureArticle> AAction) {
    FActionsPostLecture.push_back(std::move(AAction));
  }

  // The table's article count (0 without a table) and class name.
  int32_t GetNbArticles() override;
  String GetNomClasseXi() override;

  // Fixes the body count, then writes.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void ActiverEnvoiPartiel() override;
  void DesactiverEnvoiPartiel() override;

  // Replays a creation (ACreation) or a change of the article of AIdent
  // carried by the net record ANet.
  [[nodiscard]]
  IPtr<IResultat> AppliquerCommandeArticle(const TConteneurParametre* ANet, bool ACreation, uint32_t AIdent);
  // Replays a deletion of ANumeros (0 for an article the replaying process
  // lacks).
  [[nodiscard]] IPtr<IResultat> AppliquerCommandeSuppression(std::span<const uint32_t> ANumeros);
  // The article commands ("MA", "SB"); other commands are refused
  // (EInvalidCast).
  [[nodiscard]] IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override;

  // Reads a net record into ANet / writes ANet, as the article records are
  // (enciphered when PersistanceChiffree). A record read whose Boolean holds
  // neither 0 nor 1 raises EExceptionLectureFichier.
  virtual void LireEnregistrementNet(IFormatter& AFormateur, TConteneurParametre* ANet);
  // Raises EExceptionLectureFichier when a Boolean of the net record ANet,
  // filled from outside bytes, holds neither 0 nor 1.
  void VerifierBooleensNet(const TConteneurParametre* ANet);
  virtual void EcrireEnregistrementNet(IFormatter& AFormateur, TConteneurParametre* ANet);
  // Converts article ANumero into ANet, a cleared net record (as
  // PrendreEnregistrementNetCommande gives), and gives its Ident; Ident 0
  // and ANet untouched when the article does not exist. A conversion error
  // is raised as its exception.
  void EnregistrementNetArticle(uint32_t ANumero, uint32_t& AIdent, TConteneurParametre* ANet);
  // A cleared net record for a command's article, given back with
  // RendreEnregistrementNetCommande: the one given back last is kept for the
  // next, so that a journal replayed command after command makes no record
  // per command. Any thread.
  TConteneurParametre* PrendreEnregistrementNetCommande();
  void RendreEnregistrementNetCommande(TConteneurParametre* AEnregistrement);
  // "Article inexistant <name> (<class>)".
  virtual String TexteArticleInexistant();

  // For the typed conversions: an enciphered text of the table (its
  // provider's current cipher) in the file's form (Type_NetChaineChiffree.h),
  // and back. Written with the base's current cipher, so that during a
  // change of keys values go out under the new keys; read with the cipher
  // the value was stored with, that of AStockeeAvec for a field whose
  // sensitivity was raised since (a sensitive field's values stored as
  // normal ones). The bytes are copied when both ciphers are one (no change
  // of keys under way, no raised sensitivity, the table's cipher the
  // base's). With the netbase option VerifierDechiffrementALaLecture, the
  // value read is deciphered once more as a check, so that a damaged value
  // raises at reading.
  TypeNetChaineChiffree ChiffrerChaine(const TypeChaineChiffree& AValeur) const {
    return TypeNetChaineChiffree{ConvertirChiffrement(AValeur.ValeurChiffree(), SD_Normale, SD_Normale, true)};
  }
  TypeNetChaineChiffreeSensible ChiffrerChaine(const TypeChaineChiffreeSensible& AValeur) const {
    return TypeNetChaineChiffreeSensible{ConvertirChiffrement(AValeur.ValeurChiffree(), SD_Sensible, SD_Sensible, true)};
  }
  TypeChaineChiffree DechiffrerChaine(const TypeNetChaineChiffree& AValeur) const {
    return TypeChaineChiffree::CreateValChiffree(ConvertirChiffrement(AValeur.FValeurChiffree, SD_Normale, SD_Normale, false));
  }
  TypeChaineChiffreeSensible DechiffrerChaine(const TypeNetChaineChiffreeSensible& AValeur,
                                              TypeSensibiliteDonnees AStockeeAvec = SD_Sensible) const {
    return TypeChaineChiffreeSensible::CreateValChiffree(
        ConvertirChiffrement(AValeur.FValeurChiffree, SD_Sensible, AStockeeAvec, false));
  }

  // ---- IPersistanceXi
  // From now on (AConserver), a full write keeps the bytes it wrote for each
  // article and the next full writes copy them while the article, the
  // ciphers and the writer's text encoding and context are unchanged,
  // instead of encoding and enciphering it again: a hook on the table
  // forgets an article at each of its changes (any path through the table)
  // and every article when a transaction is rolled back or the table
  // emptied. Not with a verification observer, nor into a writer that is
  // not a stream in memory. A read from a stream in memory keeps the records
  // as read when a write would give them again. Off: forgets them all.
  void ConserverEnregistrementsEcrits(bool AConserver);

  uint32_t CreerArticle(void* AContenu) override;
  void ModifierArticle(uint32_t ANumero, void* AContenu) override;
  // ModifierArticle without giving the stored content back (the table's
  // delegate offers it as IPersistanceXiSansRelecture).
  void ModifierArticleSansRelecture(uint32_t ANumero, const void* AContenu);
  void SupprimerArticles(std::span<const uint32_t> ANumeros) override;
  String GetNom() override { return TCustomNetDonnee::GetNom(); }

 protected:
  // Around the changes made through the body; nothing here.
  virtual void SurAvantCreationArticle(void*, uint32_t) {}
  virtual void SurApresCreationArticle(uint32_t) {}
  virtual void SurAvantModificationArticle(uint32_t, const void*) {}
  virtual void SurApresModificationArticle(uint32_t) {}
  virtual void SurAvantSuppressionArticles(std::span<const uint32_t>) {}
  virtual void SurApresSuppressionArticles(std::span<const uint32_t>) {}
  // The offsets of the net record's Booleans, checked on each record read
  // (TNetXiType gives them).
  void DefinirBooleensNet(std::vector<uint32_t> ABooleens) { FBooleensNet = std::move(ABooleens); }
  // Journal a change as a modification command.
  virtual void JournaliserCreation(uint32_t ANumero) = 0;
  virtual void JournaliserModification(uint32_t ANumero) = 0;
  virtual void JournaliserSuppression(std::span<const uint32_t> ANumeros) = 0;
  // A further check of an article just added from ANet; none here. When
  // the article was read from the file, ANet is the record after the moving
  // conversion (ConvertirNetLuEnArticle) or the article's construction from
  // it (ConstruireArticleLu): what they moved out is gone.
  [[nodiscard]]
  virtual IPtr<IResultat> ControleApresAjout(const TConteneurParametre*, uint32_t, const void*) { return nullptr; }
  // The defaults of the new content AContenu that a record just read from
  // the file fills next (ConvertirNetLuEnArticle): by default the table's.
  // A body whose conversion assigns some fields of every article it keeps
  // may leave their defaults out.
  virtual void InitialiserArticleLu(void* AContenu);
  // The net record ANet just read from the file into the content AContenu.
  // The record is read again before its next use, so its texts may be moved
  // out rather than copied; by default the copying conversion.
  [[nodiscard]] virtual IPtr<IResultat> ConvertirNetLuEnArticle(void* ANet, void* AContenu, int32_t AOption) {
    return ConvertirNetEnArticle(ANet, AContenu, AOption);
  }
  // Builds in the raw storage AStockage the content of the article read as
  // the net record ANet, straight from it (its texts moved), and answers
  // true; false, AStockage untouched, for the default: a value-initialised
  // content, initialised by the table, then ConvertirNetLuEnArticle.
  virtual bool ConstruireArticleLu(void*, void*) { return false; }

  [[nodiscard]] IPtr<IResultat> SerialiserEntete(IFormatter& AFormateur) override;
  [[nodiscard]] IPtr<IResultat> SerialiserDonnees(IFormatter& AFormateur) override;
  [[nodiscard]] IPtr<IResultat> DeserialiserEntete(IFormatter& AFormateur) override;
  [[nodiscard]] IPtr<IResultat> DeserialiserDonnees(IFormatter& AFormateur) override;
  [[nodiscard]] IPtr<IResultat> ApresDeserialisation() override;

  // Whether the database is being read.
  bool LectureEnCours() const;
  // Writes the record of article ANumero (its order AOrdre): "AnEc" and an
  // error when it cannot be written.
  [[nodiscard]] IPtr<IResultat> EcrireArticleCorps(IFormatter& AFormateur, uint32_t ANumero, int32_t AOrdre);

 private:
  bool EstPersistanceDeLaTable() const;
  // An empty value stays empty, with no cipher sought: most enciphered
  // fields of a record are empty, and each conversion of a record passes
  // them all.
  std::vector<uint8_t> ConvertirChiffrement(const std::vector<uint8_t>& AValeur, TypeSensibiliteDonnees ASensibilite,
                                            TypeSensibiliteDonnees AStockeeAvec, bool AVersFichier) const {
    if (AValeur.empty()) return {};
    return ConvertirChiffrementNonVide(AValeur, ASensibilite, AStockeeAvec, AVersFichier);
  }
  std::vector<uint8_t> ConvertirChiffrementNonVide(const std::vector<uint8_t>& AValeur,
                                                   TypeSensibiliteDonnees ASensibilite,
                                                   TypeSensibiliteDonnees AStockeeAvec, bool AVersFichier) const;
  // ATelQuel: the number of the article added as it was read (0: none).
  [[nodiscard]] IPtr<IResultat> LireArticleCorps(IFormatter& AFormateur, int32_t AOrdre, uint32_t& ATelQuel);
  // The prepared article AContenu read from the file, added to the table;
  // it stays prepared when the table refuses it. Its number when added with
  // its key as read, else 0.
  uint32_t AjouterArticleLu(void* AContenu, IPtr<IResultat>& AErreur);
  // The text of the hook that refused the last change, empty without one.
  String TexteHookRefus() const;
  void Signaler();
  // The number of the article of AIdent (0 for none) for a replayed change.
  // A journal's commands mostly touch articles whose numbers lie as far
  // apart as their Idents (same article, next one, articles created in
  // order): the number so guessed from the last one found is taken when the
  // article there has AIdent, before the Ident index is searched.
  uint32_t NumeroArticleRejoue(uint32_t AIdent);
  // The records kept for AFormateur (ConserverEnregistrementsEcrits), all
  // forgotten first when what they were written under changed; none when
  // they may not be used for it.
  struct TEnregistrementsEcrits;
  TEnregistrementsEcrits* EnregistrementsEcritsPour(IFormatter& AFormateur);
  // The same for the records a read of AFormateur keeps as they are read;
  // none when a write would not give them again.
  TEnregistrementsEcrits* EnregistrementsLusPour(IFormatter& AFormateur);
  // The ciphers records are read with (AStocke) or written with.
  std::array<IPtr<IChiffreur>, 5> ChiffreursEnregistrements(bool AStocke);
  // The records of ANumeros in order (their orders from 1), those kept
  // copied, the others written and kept; each failure added to AErreur.
  void EcrireArticlesConserves(IFormatter& AFormateur, TEnregistrementsEcrits& AEcrits,
                               const std::vector<uint32_t>& ANumeros, IPtr<IResultat>& AErreur);
  // AErreurArticle, the failure of one article's writing (nil: none), added
  // to AErreur under the table's name.
  void AjouterErreurEcritureArticle(const IPtr<IResultat>& AErreurArticle, IPtr<IResultat>& AErreur);

  std::set<uint32_t> FEnsemblePartiel;
  // What the table holds as its delegate: a counted object that forwards
  // to the body, so that the table's reference never keeps the owned body
  // from being freed; cut when the body goes.
  IPtr<TPersistanceDeNetXi> FPersistanceTable;
  IPtr<IObservateurVerificationNetXi> FObservateurVerification;
  int32_t FNbArticlesCorps = 0;
  TXiClientServeur_* FTable;
  TBaseXi* FBaseXi;
  IPtr<ISignalModificationBase> FSignal;
  TDictionnaireConvertisseurs* const* FConvertisseurs = nullptr;
  std::vector<std::unique_ptr<TActionPostLectureArticle>> FActionsPostLecture;
  int32_t FNbRecordsParChunk;
  bool FCacheServeurOptimise;
  // The record given back last, cleared (none: nullptr).
  std::atomic<TConteneurParametre*> FEnregistrementNetLibre{nullptr};
  // The last article a replayed change found: its Ident and number.
  uint32_t FIdentRejoue = 0;
  uint32_t FNumeroRejoue = 0;
  std::vector<uint32_t> FBooleensNet;
  // Shared with the hook on the table, which the table owns.
  std::shared_ptr<TEnregistrementsEcrits> FEcrits;
};

// The body of a table of records TContenu stored as TNet records, over the
// body class TCorps: the subclass gives the two typed conversions.
template <class TCorps, class TContenu, class TNet>
class TNetXiType : public TCorps {
 public:
  // The arguments of TCorps's constructor but the serializer.
  template <class... TArguments>
  explicit TNetXiType(TArguments&&... AArguments)
      : TCorps(std::forward<TArguments>(AArguments)...,
               TCustomNetTable::CreerSerialisateurChaineChiffree(TypeInfo<TNet>())),
        FEffacementType(this->EffacementParAffectationPossible()) {
    this->DefinirBooleensNet(BooleensArticle(TypeInfo<TNet>()));
  }

 protected:
  // A record is given the value of a TNet emptied once by the serializer's
  // release (its raw fields cleared, not set to their defaults): the same
  // value, without a walk of the layout per record.
  // A record whose declaration lists all its members is given it field by
  // field (EffacementNet.h); another is destroyed (its texts and bytes
  // released) and built again in place as a copy of that value, rather than
  // a copy built elsewhere and moved in. A copy of empty texts, arrays and
  // blocks allocates nothing: should it raise all the same, the program
  // stops rather than leave a destroyed record behind.
  void EffacerValeurNet(void* ANet) override {
    if (!FEffacementType) {
      TCustomNetTable::EffacerValeurNet(ANet);
      return;
    }
    TNet* net = static_cast<TNet*>(ANet);
    const TNet& efface = NetEfface();
    if constexpr (EffacementParChampsPossible<TNet>) {
      // Field by field: the same value, its arrays and texts released.
      EffacerChampsNet(*net, efface);
    } else {
      [&]() noexcept {
        net->~TNet();
        ::new (static_cast<void*>(net)) TNet(efface);
      }();
    }
  }

  [[nodiscard]] virtual IPtr<IResultat> NetEnArticle(const TNet& ANet, TContenu& AArticle) = 0;
  [[nodiscard]] virtual IPtr<IResultat> ArticleEnNet(const TContenu& AArticle, TNet& ANet, uint32_t ANumero) = 0;
  // The conversion of a record just read from the file, which nothing reads
  // afterwards: its texts may move into the article. By default the copying
  // conversion.
  [[nodiscard]]
  virtual IPtr<IResultat> NetEnArticleEnDeplacant(TNet&& ANet, TContenu& AArticle) { return NetEnArticle(ANet, AArticle); }
  // The article of a record just read from the file built straight from it
  // in AStockage (raw storage for a TContenu), without a default
  // construction and a moving assignment: an override constructs the whole
  // content there (placement new) and answers true. The table's
  // initialisation of new articles and the conversions are then left out
  // for the records read from the file, and the building raises no
  // conversion error. By default false: not built, the conversion follows.
  virtual bool NetLuEnNouvelArticle(TNet&&, void*) { return false; }

  [[nodiscard]] IPtr<IResultat> ConvertirNetEnArticle(const void* ANet, void* AContenu, int32_t) final {
    return NetEnArticle(*static_cast<const TNet*>(ANet), *static_cast<TContenu*>(AContenu));
  }
  [[nodiscard]] IPtr<IResultat> ConvertirNetLuEnArticle(void* ANet, void* AContenu, int32_t) final {
    return NetEnArticleEnDeplacant(std::move(*static_cast<TNet*>(ANet)), *static_cast<TContenu*>(AContenu));
  }
  bool ConstruireArticleLu(void* ANet, void* AStockage) final {
    return NetLuEnNouvelArticle(std::move(*static_cast<TNet*>(ANet)), AStockage);
  }
  [[nodiscard]]
  IPtr<IResultat> ConvertirArticleEnNet(const void* AContenu, void* ANet, int32_t, uint32_t ANumero) final {
    return ArticleEnNet(*static_cast<const TContenu*>(AContenu), *static_cast<TNet*>(ANet), ANumero);
  }

 private:
  // Every body of this TNet has the same layout, hence the same emptied
  // value.
  const TNet& NetEfface() {
    static const TNet efface = [this] {
      TNet net{};
      TCustomNetTable::EffacerValeurNet(&net);
      return net;
    }();
    return efface;
  }

  bool FEffacementType;
};

// The persistence delegate of a table that the database file does not hold:
// gives Idents without journalling.
class TPersistanceBidonPourIdentsAuto : public TImplemente<TObjetInterfacable, IPersistanceXi> {
  QL_CLASSE(TPersistanceBidonPourIdentsAuto, TObjetInterfacable)

 public:
  explicit TPersistanceBidonPourIdentsAuto(TXiClientServeur_* ATable) : TImplemente(true), FTable(ATable) {}

  // From now on (AConserver), a full write keeps the bytes it wrote for each
  // article and the next full writes copy them while the article, the
  // ciphers and the writer's text encoding and context are unchanged,
  // instead of encoding and enciphering it again: a hook on the table
  // forgets an article at each of its changes (any path through the table)
  // and every article when a transaction is rolled back or the table
  // emptied. Not with a verification observer, nor into a writer that is
  // not a stream in memory. Off: forgets them all.
  void ConserverEnregistrementsEcrits(bool AConserver);

  uint32_t CreerArticle(void* AContenu) override;
  void ModifierArticle(uint32_t ANumero, void* AContenu) override;
  void SupprimerArticles(std::span<const uint32_t> ANumeros) override;
  // The table's class name followed by "_tmp".
  String GetNom() override;

 private:
  TXiClientServeur_* FTable;
};

}  // namespace ql
