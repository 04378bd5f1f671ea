# Writes the site's service worker from sw.js.in, at build time:
#   cmake -DTEMPLATE=sw.js.in -DOUTPUT=site/sw.js -DSITE=site -DVERSION=1.4.0
#         -DFILES=index.html,page.js,... -P make_service_worker.cmake
# The cache is named after the game's version and a digest of the files'
# contents: any rebuilt file makes a new service worker, which the browser
# installs in place of the old one, and the old cache goes.
string(REPLACE "," ";" files "${FILES}")
set(digests "")
set(quoted "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} digest)
  string(APPEND digests "${f} ${digest}\n")
  string(APPEND quoted "  '${f}',\n")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 12 digest)
set(VARNA_CACHE_NAME "varnastelle-${VERSION}-${digest}")
set(VARNA_CACHED_FILES "${quoted}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
