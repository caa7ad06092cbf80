// The NetBase file format: the formatter that writes a base's file (header,
// "PARAM", one "DATA" block per item, "CMD" blocks appended), reads it back
// block by block, recognises the older header sub-versions 0 to 5, and
// checks a file's header alone.
//
// Every size is reserved, then patched once its payload is written; on
// reading, a block that does not take exactly its size fails. The journal
// ends at the first bytes that do not form a complete "CMD" block: they are
// reported (GetFinJournal, ResultatFinJournal) so that the file object cuts
// them off before appending, since commands appended after them would never
// be read again.
//
// A kind of base names its formatter class as
// TClasseNetDatabaseFormatter<T, signature, product>::Classe() and lists it in
// a registry made by TListeNetFormatterClass::Creer<T>(source)
// (data/ListeNetFormatterClass.h). The golden file of the format is checked
// by tests/data/NetDatabaseFormatterTest.cpp; QL_ECRIRE_FIXTURES=1 rewrites
// it.
#pragma once

#include <array>
#include <cstdint>

#include "data/format/GestionSecretChiffrementSymetrique.h"
#include "data/format/I_NetFormatterMonoFichier.h"
#include "data/format/NetFormatter.h"

namespace ql {

QL_RESOURCESTRING(NetDatabaseFormatter_RS_SignatureInconnue, u"Erreur lecture Entete Signature inconnue")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_CanaryNonVerifie, u"Canary bloc chiffrement non vérifié")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_VersionNonRaisonnable, u"Erreur lecture Entete version non raisonnable")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_SignatureParametres, u"Signature parametres incorrecte")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_TailleParametres, u"Problème taille lue et écrite")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_NetDonneeInconnue_S,
                  u"La netdonnee %s est écrite dans le fichier mais n'est plus connue (peut-être normal)")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_TailleNetDonnee_S, u"Différence de taille écrite et lue de la netdonnee %s")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_NombreTables,
                  u"Nombre de tables lues inférieur au nombre de tables écrites")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_LireCommande_S, u"LireCommande %s : Erreur chargement")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_SansFichier, u"Formateur sans fichier de base")
QL_RESOURCESTRING(NetDatabaseFormatter_RS_FinJournal_DD,
                  u"Fin du journal non lue : %d octets à partir de la position %d")

inline constexpr uint8_t kVersionFichierNetBase = 1;
inline constexpr uint8_t kSousVersionFichierNetBase = 6;
// The length limit of the base identifier in the header.
inline constexpr int32_t kLongueurMaxIdentifiantBase = 38;

// The base header, 48 bytes copied raw: the number of "DATA" blocks, the
// header flags, the identifier as a short string (a length byte, then at
// most 38 single-byte characters), one padding byte.
struct TypeEnteteNetBase {
  int32_t NombreNetDonnees = 0;
  uint32_t Flags = 0;
  std::array<uint8_t, 39> IdentifiantBase{};
  uint8_t Remplissage = 0;

  // Cut to its first 38 characters; characters past U+00FF become '?'.
  void SetIdentifiant(StringView AIdentifiant);
  String GetIdentifiant() const;
};
static_assert(sizeof(TypeEnteteNetBase) == 48);

// The tail of a journal that forms no complete "CMD" block, as a result that
// is not an error.
class TResultatFinJournal : public TResultat {
  QL_CLASSE(TResultatFinJournal, TResultat)

 public:
  explicit TResultatFinJournal(TypeFinJournalNetBase AFin) : FFin(AFin) {}
  String GetTexte() override;
  const TypeFinJournalNetBase& GetFin() const { return FFin; }

 private:
  TypeFinJournalNetBase FFin;
};

class TNetDatabaseFormatter : public TImplemente<TNetFormatter, INetFormatterMonoFichier> {
  QL_CLASSE(TNetDatabaseFormatter, TNetFormatter)

 public:
  // Over AFormateur's stream, encoding and context, as a formatter of
  // AClasse for the file object AFichier (none over another formatter).
  TNetDatabaseFormatter(const TClasseNetFormatter& AClasse, IFormatter& AFormateur, IFichierNetBase* AFichier,
                        IPtr<IInterface> ASource);

  [[nodiscard]] IPtr<IResultat> LireEntete(uint8_t AGenreEntete) override;
  bool BlocDonneesSuivant() override;
  [[nodiscard]] IPtr<IResultat> LireBlocDonnees(TCustomNetDonnee*& AItem) override;
  bool BlocCommandeSuivant() override;
  [[nodiscard]] IPtr<IResultat> LireBlocCommande(IPtr<TCommandeModification>& ACommande) override;
  [[nodiscard]] IPtr<IResultat> EcrireEntete(uint8_t AModeEcriture, TDateTime ADateLimite) override;
  [[nodiscard]] IPtr<IResultat> EcrireBlocDonnees(TCustomNetDonnee& AItem) override;
  [[nodiscard]] IPtr<IResultat> EcrireBlocCommande(TCommandeModification& ACommande) override;

  int32_t VerifierEntete(uint8_t AGenreEntete, TypeVersion& AVersion,
                         IPtr<IGestionSecretChiffrementSymetrique>& AGestionSecret) override;

  // ---- INetFormatterMonoFichier (the skeleton of the file: data/format/SqueletteNetFichier.h)
  [[nodiscard]] IPtr<IResultat> LireEnteteSquelette(uint8_t AGenreEntete, TConstructeurSquelette* AConstructeur,
                                                    bool AEnteteSeul) override;
  [[nodiscard]]
  IPtr<IResultat> LireBlocDonneesSquelette(TCustomNetDonnee*& AItem, TConstructeurSquelette* AConstructeur) override;
  [[nodiscard]] IPtr<IResultat> LireBlocCommandeSquelette(IPtr<TCommandeModification>& ACommande,
                                                          TConstructeurSquelette* AConstructeur) override;
  std::unique_ptr<TSqueletteNetFichier> ConstruireSquelette(IDecoupeurDonneesBrutes* ADecoupeur) override;
  void CopierElements(const TSqueletteNetFichier& ASquelette, IFormatter& ADestination,
                      const std::vector<String>& AExclus, TypeGenresElementSquelette AGenres) override;

  const TClasseNetFormatter& GetClasse() const { return FClasse; }
  // The signature word of the last header read.
  uint16_t GetSignature() const { return FSignature; }
  // What the last header read or write held.
  const TypeVersion& GetVersionDonnees() const { return FVersionDonnees; }
  uint8_t GetSousVersion() const { return FSousVersion; }
  uint8_t GetProduitEcrivain() const { return FProduitEcrivain; }
  uint8_t GetGenreLogicielEcrivain() const { return FGenreLogicielEcrivain; }
  uint8_t GetPaysDistribution() const { return FPaysDistribution; }
  const TypeEnteteNetBase& GetEnteteBase() const { return FEntete; }
  const IPtr<IGestionSecretChiffrementSymetrique>& GetGestionSecret() const { return FGestionSecret; }
  int32_t GetTablesLues() const { return FTablesLues; }
  // Set when BlocCommandeSuivant answers false: the end of the last complete
  // block and the length of the bytes after it.
  const TypeFinJournalNetBase& GetFinJournal() const { return FFinJournal; }
  // None when the journal ended with the file, else its tail.
  [[nodiscard]] IPtr<IResultat> ResultatFinJournal() const;

  // The fixed 16 bytes that guard the secret block.
  static const std::array<uint8_t, 16>& Canary();

 protected:
  // After a header was read and before it is handed to the base: a class
  // that refuses some writer products raises here.
  virtual void ApresLectureEntete() {}

 private:
  // Steps 1 to 3 of a read: the file header, the base header, the secret,
  // the plausibility of the data version.
  void LireEnteteFichier(uint8_t AGenreEntete);
  void LireBlocProduitAncien();
  // Whether the text ATag follows; when not, the position is unchanged.
  bool TesterMarqueNet(std::string_view ATag);
  IBaseNetFormatter* BaseNet() const;
  [[noreturn]] void LeverLectureNet(const String& AMessage) const;

  const TClasseNetFormatter& FClasse;
  uint16_t FSignature = 0;
  TypeVersion FVersionDonnees;
  uint8_t FSousVersion = 0;
  uint8_t FProduitEcrivain = 0;
  uint8_t FGenreLogicielEcrivain = 0;
  uint8_t FPaysDistribution = 0;
  TypeEnteteNetBase FEntete;
  IPtr<IGestionSecretChiffrementSymetrique> FGestionSecret;
  int32_t FTablesLues = 0;
  TypeFinJournalNetBase FFinJournal;
};

// The class of a formatter of one kind of base: TFormatter (a
// TNetDatabaseFormatter) with the base's signature word and product code.
template <class TFormatter, uint16_t AMotSignature, uint8_t ACodeProduit>
class TClasseNetDatabaseFormatter final : public TClasseNetFormatter {
 public:
  static const TClasseNetFormatter& Classe() {
    static const TClasseNetDatabaseFormatter classe;
    return classe;
  }

  String Nom() const override { return NomClasse<TFormatter>(); }
  bool AccepteFichier(uint16_t APremierMot, StringView, IFormatter&) const override {
    return APremierMot == AMotSignature;
  }
  uint8_t CodeProduit() const override { return ACodeProduit; }
  bool GereEnteteBase() const override { return true; }
  uint16_t MotSignature() const override { return AMotSignature; }

  std::unique_ptr<TNetFormatter> CreerSurFichier(IFichierNetBase& AFichier, IFormatter& AFichierOuvert,
                                                 const IPtr<IInterface>& ASource) const override {
    AFichierOuvert.SetEncodage(Encodage());
    return std::make_unique<TFormatter>(*this, AFichierOuvert, &AFichier, ASource);
  }
  std::unique_ptr<TNetFormatter> CreerSurFormatter(IFormatter& AFormateur,
                                                   const IPtr<IInterface>& ASource) const override {
    return std::make_unique<TFormatter>(*this, AFormateur, nullptr, ASource);
  }

 private:
  TClasseNetDatabaseFormatter() = default;
};

}  // namespace ql
