# The warnings every target of the project is built with; CI makes them
# errors (KADOTAG_WERROR, set by `CI=true scripts/build`).
add_compile_options(-Wall -Wextra)
if(KADOTAG_WERROR)
  add_compile_options(-Werror)
endif()
