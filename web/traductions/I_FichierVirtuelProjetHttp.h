// The virtual files of a web project: files the server writes at run time
// rather than reads, such as the translations script "traductions.js".
// Every project and space holds the same ordered list; a space answers a
// request from the first active file of the name, and puts the file's
// content tag into the file's address so that the address changes with the
// content.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "web/DeclarationProjetHttp.h"
#include "web/traductions/TraductionHttp.h"

namespace ql {

// The two-letter code of the language of the texts.
QL_RESOURCESTRING(I_FichierVirtuelProjetHttp_RS_CodeLangue, u"fr")

struct IFichierVirtuelProjetHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D0348FB4-0834-4BE2-85B1-D03DF4402092}");

  // The name spaces compare, without regard to case, with a request.
  virtual String GetNom() = 0;
  // The text for the space AEspace named ANomEspace whose scripts have the
  // bare names AListeFichiersJS.
  virtual String GetContenu(uint32_t AEspace, const String& ANomEspace,
                            const TListeFichiersTraduction& AListeFichiersJS) = 0;
  // The version text of that content.
  virtual String GetCRC(uint32_t AEspace, const String& ANomEspace,
                        const TListeFichiersTraduction& AListeFichiersJS) = 0;
  // Whether the file can give content; the spaces skip an inactive one.
  virtual bool EstActif() = 0;
  // Drops what the file keeps between requests.
  virtual void ViderCache() = 0;
};

// A project's virtual files, in order: the first active one of a name wins.
using TFichiersVirtuelsProjetHttp = std::vector<IPtr<IFichierVirtuelProjetHttp>>;

// The translations script "traductions.js" of a project, on its root-block
// function: active exactly when it has one. It also rewrites the
// TypeScript declarations of the translation modules when the debug
// project's loader asks (ITraitementGenerationTraduction).
class TImplFichierVirtuelTraductions
    : public TImplemente<TObjetInterfacable, IFichierVirtuelProjetHttp, ITraitementGenerationTraduction> {
  QL_CLASSE(TImplFichierVirtuelTraductions, TObjetInterfacable)

 public:
  static constexpr char16_t kNom[] = u"traductions.js";

  // AProduction: the texts are kept between requests (the cache is on).
  TImplFichierVirtuelTraductions(TFuncBlocTraductionHttp AFuncBloc, bool AProduction);
  ~TImplFichierVirtuelTraductions() override;

  String GetNom() override { return kNom; }
  // Empty without a root-block function; else in the current language.
  String GetContenu(uint32_t AEspace, const String& ANomEspace,
                    const TListeFichiersTraduction& AListeFichiersJS) override;
  String GetCRC(uint32_t AEspace, const String& ANomEspace, const TListeFichiersTraduction& AListeFichiersJS) override;
  bool EstActif() override { return static_cast<bool>(FCache); }
  void ViderCache() override;
  void Generer(const std::vector<String>& AFichiers) override;

  bool GetProduction() const { return FProduction; }

 private:
  std::unique_ptr<TCacheTraductionHttp> FCache;
  const bool FProduction;
};

}  // namespace ql
