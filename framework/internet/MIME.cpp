/*
 * Finds the MIME type of a file extension in a table of top-level types, which own their subtypes,
 * which hold the extensions. A lookup walks them in order of addition and stops at the first
 * match, so order decides if an extension is listed twice. TTypesMIMECourants builds the common
 * table from constant rows at the first lookup, under a lock that Finaliser also takes, and keeps
 * it until then. An extension without a match gives application/octet-stream.
 */
#include "framework/internet/MIME.h"

#include <utility>

#include "framework/base/Comparaisons.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// One subtype of the common types and its extensions, separated by spaces.
struct TSousTypeMIMECourant {
  const char16_t* Type;
  const char16_t* SousType;
  const char16_t* Extensions;
};

// The common types in lookup order: the rows of one top-level type follow
// each other. The video subtypes mpeg, quicktime, x-msvideo and x-sgi-movie
// have their own names as extensions.
constexpr TSousTypeMIMECourant kTypesMIMECourants[] = {
    {u"application", u"msword", u"doc dot"},
    {u"application", u"octet-stream", u"bin class exe"},
    {u"application", u"pdf", u"pdf"},
    {u"application", u"vnd.ms-excel", u"xla xlc xlm xls xlt xlw"},
    {u"application", u"vnd.ms-powerpoint", u"pot pps ppt"},
    {u"application", u"x-compress", u"z"},
    {u"application", u"x-compressed", u"tgz"},
    {u"application", u"x-gtar", u"gtar"},
    {u"application", u"x-windows-gadget", u"gadget"},
    {u"application", u"x-gzip", u"gz"},
    {u"application", u"x-javascript", u"js"},
    {u"application", u"x-shockwave-flash", u"swf"},
    {u"application", u"x-tar", u"tar"},
    {u"application", u"zip", u"zip"},
    {u"application", u"json", u"json"},
    {u"application", u"vnd.wap.wmlc", u"wmlc"},
    {u"application", u"vnd.wap.wmlscriptc", u"wmlscriptc"},
    {u"application", u"xml", u"xml"},
    {u"application", u"wasm", u"wasm"},
    {u"application", u"ogg", u"ogg"},
    {u"audio", u"basic", u"au snd"},
    {u"audio", u"mid", u"mid rmi"},
    {u"audio", u"mpeg", u"mp3"},
    {u"audio", u"x-aiff", u"aif aifc aiff"},
    {u"audio", u"x-mpegurl", u"m3u"},
    {u"audio", u"x-pn-realaudio", u"ra ram"},
    {u"audio", u"x-wav", u"wav"},
    {u"audio", u"ogg", u"oga"},
    {u"audio", u"webm", u"weba"},
    {u"audio", u"mp4", u"m4a"},
    {u"image", u"bmp", u"bmp cur"},
    {u"image", u"gif", u"gif"},
    {u"image", u"jpeg", u"jpe jpeg jpg"},
    {u"image", u"pipeg", u"jfif"},
    {u"image", u"tiff", u"tif tiff"},
    {u"image", u"png", u"png"},
    {u"image", u"ico", u"ico"},
    {u"image", u"svg+xml", u"svg"},
    {u"text", u"css", u"css"},
    {u"text", u"html", u"htm html"},
    {u"text", u"plain", u"txt"},
    {u"text", u"vnd.wap.wml", u"wml"},
    {u"text", u"vnd.wap.wmlscript", u"wmlscript"},
    {u"text", u"csv", u"csv"},
    {u"video", u"mpeg", u"mpeg"},
    {u"video", u"quicktime", u"quicktime"},
    {u"video", u"x-msvideo", u"x-msvideo"},
    {u"video", u"x-sgi-movie", u"x-sgi-movie"},
    {u"video", u"ogg", u"ogv"},
    {u"video", u"webm", u"webm"},
    {u"video", u"mp4", u"m4v mp4"},
};

// Groups the rows into top-level types: principal collects subtypes while the rows name the same
// type, and moves into the table when a row names another.
std::unique_ptr<TTypesMIME> CreerTypesMIMECourants() {
  auto types = std::make_unique<TTypesMIME>();
  std::unique_ptr<TTypesMIME::TTypeMIMEPrincipal> principal;
  for (const TSousTypeMIMECourant& ligne : kTypesMIMECourants) {
    // principal is null only before the first row. Rows of one type that did not follow each other
    // would make two top-level types of the same name.
    if (!principal || principal->Nom() != ligne.Type) {
      if (principal) types->AjouterTypeMIME(std::move(principal));
      principal = std::make_unique<TTypesMIME::TTypeMIMEPrincipal>(ligne.Type);
    }
    principal->AjouterSousType(
        std::make_unique<TTypesMIME::TSousTypeMIME>(ligne.SousType, DecouperChaine(ligne.Extensions, u" ")));
  }
  // No later row closes the last group, so it is added here; without this, "mp4" would fall back
  // to application/octet-stream.
  types->AjouterTypeMIME(std::move(principal));
  return types;
}

}  // namespace

TTypesMIME::TSousTypeMIME::TSousTypeMIME(String aNom, std::vector<String> aExtensions)
    : FNom(std::move(aNom)), FExtensions(std::move(aExtensions)) {}

bool TTypesMIME::TSousTypeMIME::ContientLExtension(StringView aExtension) const {
  for (const String& extension : FExtensions)
    if (MemeTexte(extension, aExtension)) return true;
  return false;
}

TTypesMIME::TTypeMIMEPrincipal::TTypeMIMEPrincipal(String aNom, std::vector<std::unique_ptr<TSousTypeMIME>> aSousTypes)
    : FNom(std::move(aNom)), FSousTypes(std::move(aSousTypes)) {}

void TTypesMIME::TTypeMIMEPrincipal::AjouterSousType(std::unique_ptr<TSousTypeMIME> aSousType) {
  FSousTypes.push_back(std::move(aSousType));
}

bool TTypesMIME::TTypeMIMEPrincipal::SousTypeDeLExtension(StringView aExtension,
                                                          const TSousTypeMIME*& aSousType) const {
  for (const auto& sousType : FSousTypes) {
    if (sousType->ContientLExtension(aExtension)) {
      // The subtype stays owned by this type. As it is held by unique_ptr, adding other subtypes
      // later does not move it.
      aSousType = sousType.get();
      return true;
    }
  }
  aSousType = nullptr;
  return false;
}

TTypesMIME::TTypesMIME(std::vector<std::unique_ptr<TTypeMIMEPrincipal>> aTypes) : FTypesMIME(std::move(aTypes)) {}

void TTypesMIME::AjouterTypeMIME(std::unique_ptr<TTypeMIMEPrincipal> aTypeMIME) {
  FTypesMIME.push_back(std::move(aTypeMIME));
}

bool TTypesMIME::GetTypeEtSousTypeMIMEPourLExtension(StringView aExtension, const TTypeMIMEPrincipal*& aType,
                                                     const TSousTypeMIME*& aSousType) const {
  for (const auto& type : FTypesMIME) {
    // A type without a match resets aSousType to nullptr and the search goes on. For "jpg",
    // application and audio answer false, then image answers with its subtype jpeg.
    if (type->SousTypeDeLExtension(aExtension, aSousType)) {
      aType = type.get();
      return true;
    }
  }
  aType = nullptr;
  // Needed for a table with no types, where the loop never writes aSousType.
  aSousType = nullptr;
  return false;
}

String TTypesMIME::StrMIMEPourLExtension(StringView aExtension) const {
  // ".JPG" is looked up as "JPG" and gives image/jpeg. Only one dot goes: "..jpg" is looked up as
  // ".jpg" and gets the fallback.
  if (aExtension.size() > 1 && aExtension.front() == u'.') aExtension.remove_prefix(1);
  const TTypeMIMEPrincipal* type;
  const TSousTypeMIME* sousType;
  if (!GetTypeEtSousTypeMIMEPourLExtension(aExtension, type, sousType)) return String(C_ApplicationOctetStream);
  return type->Nom() + u'/' + sousType->Nom();
}

String TTypesMIMECourants::StrMIMEPourLExtension(StringView aExtension) {
  // Held during the lookup as well as the build: the answer is composed before the lock goes, so
  // Finaliser cannot free the table meanwhile.
  std::lock_guard verrou(FVerrou);
  if (!FTypesMIME) {
    FTypesMIME = CreerTypesMIMECourants();
    // Done at each build, so a table made again after Finaliser is registered again.
    Recenser<TTypesMIMECourants>(cfFinalisationTardive);
  }
  return FTypesMIME->StrMIMEPourLExtension(aExtension);
}

// Leaves FTypesMIME null, which a later lookup takes as a table still to be built.
void TTypesMIMECourants::Finaliser() {
  std::unique_ptr<TTypesMIME> types;  // freed after the lock is released
  std::lock_guard verrou(FVerrou);
  types.swap(FTypesMIME);
}

}  // namespace ql
