# The layers' edges and fences; included from cmake/tests.cmake with the
# build-independent checks.
# The layers' edges: a header across a wrong edge is not found, one across a
# right edge is. Each row: layer, header, found or missing.
set(LAYER_EDGE_CHECKS
  luminabel_engine          platform/engine/runtime.h                  found
  luminabel_engine          platform/services/file_storage.h           missing
  luminabel_engine          platform/headless/virtual_clock.h          missing
  luminabel_engine          platform/render/capture.h                  missing
  luminabel_engine          agent/alarm_agent.h                        missing
  luminabel_engine          app/app_manager.h                          missing
  luminabel_engine          rules/heroines.h                           missing
  luminabel_rules           rules/voice_packs.h                        found
  luminabel_rules           platform/engine/resources.h                found
  luminabel_rules           platform/services/file_storage.h           missing
  luminabel_rules           agent/alarm_schedule.h                     missing
  luminabel_rules           clock/date_manager.h                       missing
  luminabel_rules           app/app_manager.h                          missing
  luminabel_services        platform/engine/runtime.h                  found
  luminabel_services        platform/services/file_storage.h           found
  luminabel_services        platform/desktop/desktop_app.h             missing
  luminabel_services        agent/alarm_schedule.h                     missing
  luminabel_services        scene/main_scene.h                         missing
  luminabel_services        app/app_manager.h                          missing
  luminabel_headless        platform/services/memory_notifications.h   found
  luminabel_headless        platform/render/capture.h                  missing
  luminabel_headless        clock/date_manager.h                       missing
  luminabel_headless        rules/alarm_rules.h                        missing
  luminabel_render          platform/render/capture.h                  found
  luminabel_render          platform/services/file_storage.h           missing
  luminabel_render          platform/desktop/desktop_app.h             missing
  luminabel_desktop         platform/render/capture.h                  found
  luminabel_desktop         platform/services/v4l2_camera.h            found
  luminabel_desktop         platform/headless/headless_app.h           missing
  luminabel_desktop         agent/alarm_schedule.h                     missing
  luminabel_desktop         scene/main_scene.h                         missing
  luminabel_desktop         rules/data_folder.h                        missing
  luminabel_agent           agent/alarm_agent.h                        found
  luminabel_agent           platform/desktop/desktop_app.h             missing
  luminabel_agent           platform/services/file_storage.h           missing
  luminabel_agent           app/app_manager.h                          missing
  luminabel_agent           scene/main_scene.h                         missing
  luminabel_agent           rules/alarm_rules.h                        found
  luminabel_agent_desktop   agent/alarm_agent.h                        found
  luminabel_agent_desktop   platform/desktop/desktop_audio.h           found
  luminabel_agent_desktop   platform/headless/virtual_clock.h          missing
  luminabel_agent_headless  platform/headless/virtual_clock.h          found
  luminabel_agent_headless  platform/desktop/desktop_audio.h           missing
  luminabel_ui              ui/image_button.h                          found
  luminabel_ui              util/guarded_access.h                      found
  luminabel_ui              platform/engine/runtime.h                  found
  luminabel_ui              app/app_manager.h                          missing
  luminabel_ui              settings/setting_menu_manager.h            missing
  luminabel_ui              sound/audio_manager.h                      missing
  luminabel_ui              clock/date_manager.h                       missing
  luminabel_ui              rules/heroines.h                           missing
  luminabel_ui              scene/main_scene.h                         missing
  luminabel_subsystems      clock/date_manager.h                       found
  luminabel_subsystems      ui/switch.h                                found
  luminabel_subsystems      rules/alarm_voice.h                        found
  luminabel_subsystems      platform/services/file_storage.h           missing
  luminabel_subsystems      agent/alarm_schedule.h                     missing
  luminabel_subsystems      platform/render/capture.h                  missing
  luminabel_subsystems      platform/headless/virtual_clock.h          missing
  luminabel_subsystems      platform/desktop/desktop_app.h             missing
  luminabel_subsystems      scene/main_scene.h                         missing
  luminabel_scene           scene/main_scene.h                         found
  luminabel_scene           platform/desktop/desktop_app.h             missing)
# What the views cannot hold: a quoted include found beside the file (a
# "../" path among them) and a platform library's header outside the layer
# that owns it; the probes plant each kind in a scratch tree.
add_test(NAME layers_fences_hold COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/build_checks/check_fences.py
  ${CMAKE_SOURCE_DIR}/src)
add_test(NAME layers_fences_catch_probes
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/build_checks/check_fences.py --probes)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/layer_checks)
while(LAYER_EDGE_CHECKS)
  list(POP_FRONT LAYER_EDGE_CHECKS layer header expect)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  add_test(NAME layers_${layer}_${expect}_${stem}
    COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DLAYER=${layer}
      "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>,|>"
      -DHEADER=${header} -DEXPECT=${expect} -DWORK=${CMAKE_BINARY_DIR}/layer_checks
      -P ${CMAKE_SOURCE_DIR}/tests/build_checks/check_include.cmake)
endwhile()
