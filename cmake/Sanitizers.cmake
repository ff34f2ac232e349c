# AddressSanitizer + UndefinedBehaviorSanitizer for the test build.
if(UPDATER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -O1 -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
